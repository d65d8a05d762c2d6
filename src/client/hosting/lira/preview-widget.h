/* lira/preview-widget.h: LiraPreview, a GTK 3 widget that hosts the lirabox HTML preview.
 *
 * The preview runs in its own process inside the widget's native X window: it follows the
 * widget's size and moves with it, and it ends when the widget is destroyed. GTK must run on
 * its X11 backend (gdk_set_allowed_backends ("x11") before gtk_init; XWayland serves it in a
 * Wayland session). */
#ifndef LIRA_PREVIEW_WIDGET_H
#define LIRA_PREVIEW_WIDGET_H

#include <gtk/gtk.h>

G_BEGIN_DECLS

#define LIRA_TYPE_PREVIEW (lira_preview_widget_get_type())
G_DECLARE_FINAL_TYPE(LiraPreview, lira_preview_widget, LIRA, PREVIEW, GtkDrawingArea)

/**
 * lira_preview_widget_new:
 *
 * A preview showing nothing yet; it starts once the widget is realized.
 *
 * Returns: (transfer floating): a new #LiraPreview
 */
GtkWidget* lira_preview_widget_new(void);

/**
 * lira_preview_widget_show_html:
 * @self: a #LiraPreview
 * @html: the mail's HTML, UTF-8
 *
 * Shows @html; asked before the preview runs, it is shown once it does.
 */
void lira_preview_widget_show_html(LiraPreview* self, const char* html);

/**
 * lira_preview_widget_show_url:
 * @self: a #LiraPreview
 * @url: the address to load
 *
 * Loads @url; asked before the preview runs, it is loaded once it does.
 */
void lira_preview_widget_show_url(LiraPreview* self, const char* url);

/**
 * lira_preview_widget_request_selection:
 * @self: a #LiraPreview
 *
 * Asks for the selected text; it arrives with the #LiraPreview::selection signal.
 */
void lira_preview_widget_request_selection(LiraPreview* self);

/**
 * lira_preview_widget_get_view_mode:
 * @self: a #LiraPreview
 *
 * Returns: the view mode the preview starts with (1: a mail)
 */
int lira_preview_widget_get_view_mode(LiraPreview* self);

/**
 * lira_preview_widget_set_view_mode:
 * @self: a #LiraPreview
 * @view_mode: 0 none, 1 a mail, 2 web mail, 3 custom
 *
 * Takes effect when the preview starts, so set it before the widget is shown.
 */
void lira_preview_widget_set_view_mode(LiraPreview* self, int view_mode);

/**
 * lira_preview_widget_get_zoom:
 * @self: a #LiraPreview
 *
 * Returns: the zoom in percent
 */
int lira_preview_widget_get_zoom(LiraPreview* self);

/**
 * lira_preview_widget_set_zoom:
 * @self: a #LiraPreview
 * @percent: the zoom in percent, 100 for the natural size
 */
void lira_preview_widget_set_zoom(LiraPreview* self, int percent);

G_END_DECLS

#endif /* LIRA_PREVIEW_WIDGET_H */
