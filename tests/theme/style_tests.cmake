# Style sheet, dark title bar and clipboard keys. Paths are relative to
# this file, so it works wherever it is included from.
qv_test(qv_theme_style_test DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/style_test.cpp
  LIBS qv_theme)
# Switches the X server's keyboard layout and types on it for a moment,
# which other display tests running at the same time would feel: SERIAL.
qv_test(qv_theme_clipboard_keys_test DISPLAY SERIAL
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_keys_test.cpp
  LIBS qv_theme)
