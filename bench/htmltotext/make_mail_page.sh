#!/usr/bin/env bash
# Writes a mail-like HTML page of about SIZE_MB megabytes (default 13.1) to FILE: a long thread
# of quoted replies with paragraphs, references, links, lists, comments, some scripts and tables,
# UTF-8 text without a byte-order mark and LF line ends, as mail saved on Linux looks.
#   make_mail_page.sh FILE [SIZE_MB]
set -euo pipefail
out=${1:?usage: make_mail_page.sh FILE [SIZE_MB]}
size_mb=${2:-13.1}
target=$(awk -v mb="$size_mb" 'BEGIN { printf "%d", mb * 1000 * 1000 }')

head='<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Re: Quarterly report</title>
<style type="text/css">body{font-family:Arial} p{margin:0 0 8px} td{padding:2px}</style>
</head>
<body style="margin:0">
'
block='<div class="MsoNormal"><p>Dear&nbsp;colleagues,</p>
<p>please find the caf&eacute; &amp; r&eacute;sum&eacute; figures below &mdash; we&#8217;re
at &euro;1,250 (&#x2191; 12&nbsp;%). Viele Grüße aus Köln, “as discussed”.<br>
Best regards,<br/>Anna</p>
<ul><li>See <a href="https://intranet.example/report?id=7&amp;view=full">the report</a></li>
<li>Call &lt;ext. 42&gt; or write to <a href="mailto:anna@example.com">Anna</a></li></ul>
<!-- quoted reply follows -->
<blockquote style="border-left:1px solid #ccc;padding-left:6px">On Monday, Bob wrote:<br>
&gt; Sounds good, thanks!&hellip; See you at 10:00 &ndash; room B.<br>
&gt; <span style="color:#888">Sent from my phone</span></blockquote></div>
'
script='<script type="text/javascript">var s = "<b>"; if (a < b) { track(); }<!-- legacy --></script>
'
# A table now and then only: lynx lays out tables in time that grows faster than their number.
table='<table border="0" cellpadding="2"><tr><td>Q1</td><td>1&nbsp;000</td></tr>
<tr><td>Q2</td><td>1&nbsp;250</td></tr></table>
'
tail='</body></html>
'

{
  printf '%s' "$head"
  size=$(printf '%s' "$head" | wc -c)
  block_bytes=$(printf '%s' "$block" | wc -c)
  script_bytes=$(printf '%s' "$script" | wc -c)
  table_bytes=$(printf '%s' "$table" | wc -c)
  n=0
  while ((size < target)); do
    printf '%s' "$block"
    size=$((size + block_bytes))
    n=$((n + 1))
    if ((n % 10 == 0)); then
      printf '%s' "$script"
      size=$((size + script_bytes))
    fi
    if ((n % 100 == 0)); then
      printf '%s' "$table"
      size=$((size + table_bytes))
    fi
  done
  printf '%s' "$tail"
} >"$out"
