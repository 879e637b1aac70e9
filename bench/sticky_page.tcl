# The StickyNotes page built by hand in plain wish: the same windows,
# texts, colours and rows, with none of the program's layers. The start
# and memory benchmarks measure the program against it.
#   wish sticky_page.tcl LOGO_PNG ROWS_FILE
# ROWS_FILE holds a Tcl list of {text colour} pairs, one per note.
lassign $argv logo rows_file
set bg #15171C; set panel #1B1E25; set fg #E8EAF0; set muted #9AA3B2
set accent #FFD43B
wm title . "ملاحظات سريعة — Qorvane"
wm geometry . 1000x760
. configure -background $bg
ttk::style theme use clam
ttk::style configure . -background $bg -foreground $fg
ttk::style configure TButton -background #262A33 -foreground $fg -padding {14 6}
ttk::style configure Accent.TButton -background $accent -foreground #111
ttk::style configure Title.TLabel -font {{Segoe UI} 16} -foreground $fg
ttk::style configure Desc.TLabel -foreground $muted

frame .head -background $panel
pack .head -fill x
image create photo logo -file $logo
label .head.logo -image logo -background $panel
label .head.name -text "ملاحظات سريعة" -font {{Segoe UI} 14} \
    -background $panel -foreground $fg
label .head.cat -text "أدوات يومية" -font {{Segoe UI} 9} \
    -background $panel -foreground $muted
pack .head.logo -side right -padx 12 -pady 8
pack .head.name .head.cat -side top -anchor e
ttk::button .head.donate -text "ادعمنا 💛" -style Accent.TButton
place .head.donate -x 12 -y 8

frame .foot -background $panel
pack .foot -side bottom -fill x
label .foot.rights -text "© 2026 قورفان — كل الحقوق محفوظة  © 2026 Qorvane. All rights reserved." \
    -background $panel -foreground $muted -font {{Segoe UI} 9}
label .foot.ver -text v1.1 -background $panel -foreground $muted \
    -font {{Segoe UI} 9}
pack .foot.rights .foot.ver -side right -padx 8 -pady 6
foreach t {الموقع "أدوات تانية" "تواصل معانا" الخصوصية} {
  pack [label .foot.l[incr n] -text $t -background $panel -foreground $muted \
      -font {{Segoe UI} 9}] -side left -padx 4
}

ttk::frame .page -padding 24
pack .page -fill both -expand 1
ttk::label .page.title -text "ملاحظات سريعة" -style Title.TLabel -anchor e
ttk::label .page.desc -style Desc.TLabel -wraplength 640 -justify right \
    -text "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال، وبتتحفظ لوحدها."
pack .page.title -anchor e
pack .page.desc -anchor e -pady {2 12}
ttk::frame .page.row
pack .page.row -fill x -pady 4
ttk::button .page.row.new -text "➕ ملاحظة جديدة" -style Accent.TButton
ttk::button .page.row.open -text "افتح المحددة"
ttk::button .page.row.all -text "افتح الكل"
ttk::button .page.row.del -text "امسح المحددة"
pack .page.row.new -side right
pack .page.row.open -side right -padx 6
pack .page.row.all -side right
pack .page.row.del -side left
listbox .page.lb -font {{Segoe UI} 11} -justify right -height 14 \
    -activestyle none -selectmode browse -background $bg -foreground $fg \
    -highlightthickness 0
pack .page.lb -fill both -expand 1 -pady 6

set f [open $rows_file]
fconfigure $f -encoding utf-8
set rows [read $f]
close $f
set texts {}
foreach r $rows { lappend texts [lindex $r 0] }
.page.lb insert end {*}$texts
set i 0
foreach r $rows { .page.lb itemconfigure $i -background [lindex $r 1]; incr i }
