/* lira/preview.h: host the lirabox HTML preview in any toolkit's X11 window, from C.
 *
 * A preview is a lirabox process placed into a parent X window. Each preview has its own
 * display connection: watch lira_preview_connection_fd() in the toolkit's main loop and call
 * lira_preview_dispatch() when it is readable; reports then reach the callback. Every call
 * comes from that one thread; previews share no state, so a process may host several.
 * Errors are return codes; lira_preview_status_text() says what they mean. */
#ifndef LIRA_PREVIEW_H
#define LIRA_PREVIEW_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct lira_preview lira_preview;

typedef enum {
  LIRA_PREVIEW_OK = 0,
  LIRA_PREVIEW_ERROR_ARGUMENT,  /* a null handle, a null text or a missing parent window */
  LIRA_PREVIEW_ERROR_DISPLAY,   /* no X display could be opened */
  LIRA_PREVIEW_ERROR_START,     /* the preview program could not be started */
  LIRA_PREVIEW_ERROR_NOT_READY, /* the preview has not announced itself yet */
  LIRA_PREVIEW_ERROR_SEND,      /* the message could not be written or posted */
  LIRA_PREVIEW_ERROR_CLOSED,    /* the preview was closed inside the callback and is freed */
  LIRA_PREVIEW_ERROR_INTERNAL   /* out of memory or another failure inside the library */
} lira_preview_status;

typedef enum {
  LIRA_PREVIEW_VIEW_NONE = 0,
  LIRA_PREVIEW_VIEW_PREVIEW = 1, /* a mail: scripts off, links leave the preview */
  LIRA_PREVIEW_VIEW_WEB_MAIL = 2,
  LIRA_PREVIEW_VIEW_CUSTOM = 3
} lira_preview_view_mode;

/* What a mail's remote content (images, style sheets, fonts... on the network) does. */
typedef enum {
  LIRA_PREVIEW_REMOTE_LOAD = 0,            /* loads as in any browser */
  LIRA_PREVIEW_REMOTE_BLOCK = 1,           /* stays out of mails */
  LIRA_PREVIEW_REMOTE_BLOCK_AND_REPORT = 2 /* stays out; REMOTE_CONTENT_BLOCKED once a mail */
} lira_preview_remote_content;

typedef struct {
  unsigned long parent_window; /* the X window the preview fills; required */
  int view_mode;               /* lira_preview_view_mode */
  const char* temp_directory;  /* the user's private folder for refreshes of shown HTML */
  int remote_content;          /* lira_preview_remote_content */
  const char* email;           /* the user's address */
  const char* web_site;        /* the start address of a web-mail view */
  const char* login_url;
  const char* script;  /* a page script run after each load (web-mail views) */
  int execute_scripts; /* whether pages run their own scripts */
  const char* program; /* the lirabox to start; NULL: the one installed with the library */
} lira_preview_config;

/* Report codes are the preview's action numbers. */
typedef enum {
  LIRA_PREVIEW_REPORT_SELECTION = 9,               /* selection */
  LIRA_PREVIEW_REPORT_STATE = 10,                  /* can_go_back, can_go_forward */
  LIRA_PREVIEW_REPORT_READY = 14,                  /* the preview is in its parent */
  LIRA_PREVIEW_REPORT_MAIL_LINK = 15,              /* text: the mailto: address */
  LIRA_PREVIEW_REPORT_DROPPED_FILES = 16,          /* files */
  LIRA_PREVIEW_REPORT_LINK_HOVERED = 18,           /* text: the link, "" when it left it */
  LIRA_PREVIEW_REPORT_CALLBACK = 21,               /* text: the action, params */
  LIRA_PREVIEW_REPORT_REMOTE_CONTENT_BLOCKED = 22, /* text: the blocked address */
  LIRA_PREVIEW_REPORT_CRASHED = 1000               /* the preview process crashed */
} lira_preview_report_code;

/* Valid only during the callback; texts are UTF-8 and never NULL. */
typedef struct {
  int code;                 /* lira_preview_report_code, or another action number */
  const char* text;         /* what the code names above; "" otherwise */
  const char* params;       /* a callback's parameters; "" otherwise */
  const char* selection;    /* the selected text of a selection report; "" otherwise */
  const char* const* files; /* dropped files, NULL-terminated; empty otherwise */
  int can_go_back;
  int can_go_forward;
} lira_preview_report;

typedef void (*lira_preview_report_fn)(const lira_preview_report* report, void* user_data);

/* Fills `config` with the defaults: a mail preview, nothing else set. */
void lira_preview_config_init(lira_preview_config* config);

/* Starts a preview in config->parent_window; `*out` receives the handle. `on_report` may be
 * NULL. Content asked for before the preview is ready is shown once it is (the latest wins). */
int lira_preview_start(const lira_preview_config* config, lira_preview_report_fn on_report,
                       void* user_data, lira_preview** out);

/* The descriptor to watch for input; -1 for a NULL handle. */
int lira_preview_connection_fd(const lira_preview* preview);
/* Handles every waiting message, calling the callback for each report. Returns
 * LIRA_PREVIEW_ERROR_CLOSED when the callback closed the preview (the handle is then gone). */
int lira_preview_dispatch(lira_preview* preview);

int lira_preview_show_html(lira_preview* preview, const char* html);
int lira_preview_show_url(lira_preview* preview, const char* url);
int lira_preview_go_back(lira_preview* preview);
int lira_preview_go_forward(lira_preview* preview);
int lira_preview_refresh(lira_preview* preview);
int lira_preview_stop(lira_preview* preview);
/* 100 is the natural size. */
int lira_preview_set_zoom(lira_preview* preview, int percent);
/* Marks `text` in the mail asked for next, once it has loaded. */
int lira_preview_highlight(lira_preview* preview, const char* text);
/* The answer comes as a LIRA_PREVIEW_REPORT_SELECTION report. */
int lira_preview_request_selection(lira_preview* preview);
/* Moves the preview into another X window. */
int lira_preview_move_to(lira_preview* preview, unsigned long parent_window);
/* The preview's process id, or -1. */
int lira_preview_process_id(const lira_preview* preview);

/* Closes the preview, waits briefly for its process and frees the handle. A NULL handle is
 * ignored. Inside the callback the handle is freed when the callback returns. */
void lira_preview_close(lira_preview* preview);

/* A constant English text for a status code. */
const char* lira_preview_status_text(int status);

#ifdef __cplusplus
}
#endif

#endif /* LIRA_PREVIEW_H */
