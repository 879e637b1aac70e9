# Writes each image of a Windows icon file as a PNG into a hicolor icon
# theme folder: OUT/<N>x<N>/apps/NAME.png. Runs under plain tclsh at build
# time (no display, no Tk), so the Linux icons always match the packed
# app.ico and no second source image is kept.
#   tclsh ico_to_png.tcl app.ico OUT NAME
# Handles the two kinds of entries an icon holds: PNG data (copied as it
# is) and 32-bit BGRA bitmaps (rows bottom-up, alpha in the fourth byte).

lassign $argv ico out name
set f [open $ico rb]
set data [read $f]
close $f

binary scan $data sususu reserved type count
if {$reserved != 0 || $type != 1 || $count < 1 || $count > 64} {
    error "$ico is not an icon file"
}

proc chunk {type body} {
    set crc [zlib crc32 $type$body]
    return [binary format I [string length $body]]$type$body[binary format I $crc]
}

proc bitmap_to_png {bytes size} {
    binary scan $bytes iuiuiususu header width height planes bits
    if {$header < 40 || $width != $size || $bits != 32} {
        error "unsupported bitmap entry ($width px, $bits bits)"
    }
    set row_bytes [expr {$width * 4}]
    set raw ""
    # Rows are stored bottom-up; PNG wants them top-down.
    for {set y [expr {$width - 1}]} {$y >= 0} {incr y -1} {
        set start [expr {$header + $y * $row_bytes}]
        set row [string range $bytes $start [expr {$start + $row_bytes - 1}]]
        if {[string length $row] != $row_bytes} { error "short bitmap entry" }
        binary scan $row cu* bgra
        set rgba {}
        foreach {b g r a} $bgra { lappend rgba $r $g $b $a }
        append raw \x00 [binary format cu* $rgba]
    }
    set ihdr [binary format IIccccc $width $width 8 6 0 0 0]
    return "\x89PNG\r\n\x1a\n[chunk IHDR $ihdr][chunk IDAT [zlib compress $raw 9]][chunk IEND {}]"
}

for {set i 0} {$i < $count} {incr i} {
    binary scan $data @[expr {6 + 16 * $i}]cucu@[expr {6 + 16 * $i + 8}]iuiu \
        w h length offset
    set size [expr {$w == 0 ? 256 : $w}]
    set bytes [string range $data $offset [expr {$offset + $length - 1}]]
    if {[string length $bytes] != $length} { error "entry $i is cut short" }
    if {[string range $bytes 0 7] eq "\x89PNG\r\n\x1a\n"} {
        set png $bytes
    } else {
        set png [bitmap_to_png $bytes $size]
    }
    set dir [file join $out ${size}x${size} apps]
    file mkdir $dir
    set f [open [file join $dir $name.png] wb]
    puts -nonewline $f $png
    close $f
}
