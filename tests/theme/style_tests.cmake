# Style sheet, dark title bar and clipboard keys. Paths are relative to
# this file, so it works wherever it is included from.
qv_test(qv_theme_style_test DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/style_test.cpp
  LIBS qv_theme)
# Runs on an Xvfb of its own where it can (see private_display), so it
# may switch the keyboard layout and use the clipboard beside other tests.
qv_test(qv_theme_clipboard_keys_test DISPLAY
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/clipboard_keys_test.cpp
  LIBS qv_theme)
# Tk draws its own dialogs only on X11.
if(NOT WIN32)
  qv_test(qv_theme_tk_dialogs_test DISPLAY
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tk_dialogs_test.cpp
    LIBS qv_theme)
endif()
