# Style sheet, dark title bar and clipboard keys of the theme library.
list(APPEND QV_THEME_SOURCES style.cpp titlebar.cpp clipboard_keys.cpp
     tk_dialogs.cpp)
