# Every fuzz target: NAME is built from NAME_fuzzer.cpp with the extra SOURCES, against LIBS, and
# has its seeds in fuzz/corpus/NAME. Whoever includes this defines lira_fuzz_entry: the fuzz build
# makes libFuzzer programs of them, the test build seed replays.
lira_fuzz_entry(message_document LIBS lira_wire)
lira_fuzz_entry(ipc_block LIBS lira_parentlink)
lira_fuzz_entry(dir_snapshot LIBS lira_upgrader)
lira_fuzz_entry(html_to_text LIBS lira_textutil)
lira_fuzz_entry(file_url LIBS lira_textutil)
lira_fuzz_entry(text_files LIBS lira_textutil)
lira_fuzz_entry(lirapatch_params LIBS lira_upgrader)
lira_fuzz_entry(lirabox_command_line LIBS lira_preview_logic)
