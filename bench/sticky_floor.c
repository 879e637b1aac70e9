/* The floor of the StickyNotes start: the same page as the program's,
 * built by plain C through Tcl_EvalObjv, with none of the program's
 * layers. notes.json is read with a small parser that knows only arrays
 * of flat records, each row is its note's first line (trimmed, at most 60
 * code points) put into display order and shaped by one fribidi_log2vis,
 * and the row takes its note's colour as the dark tint the program shows.
 *   sticky_floor LOGO_PNG NOTES_JSON
 * With QV_FIRST_PAINT set, the hooked Tk library reports the first paint. */
#include <fribidi.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tcl.h>
#include <tk.h>

static Tcl_Interp* interp;

/* One command, its words as given, NULL at the end. */
static void run(const char* first, ...) {
  Tcl_Obj* words[64];
  int n = 0;
  va_list ap;
  va_start(ap, first);
  for (const char* w = first; w != NULL && n < 64; w = va_arg(ap, const char*))
    words[n++] = Tcl_NewStringObj(w, -1);
  va_end(ap);
  for (int i = 0; i < n; ++i) Tcl_IncrRefCount(words[i]);
  if (Tcl_EvalObjv(interp, n, words, 0) != TCL_OK) {
    fprintf(stderr, "%s: %s\n", first, Tcl_GetStringResult(interp));
    exit(1);
  }
  for (int i = 0; i < n; ++i) Tcl_DecrRefCount(words[i]);
}

/* ---- notes.json: an array of objects whose members are strings ---- */

static const char *p, *end;

static void blank(void) {
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')) ++p;
}

static void put_utf8(char** o, unsigned cp) {
  char* q = *o;
  if (cp < 0x80) {
    *q++ = (char)cp;
  } else if (cp < 0x800) {
    *q++ = (char)(0xC0 | cp >> 6);
    *q++ = (char)(0x80 | (cp & 63));
  } else if (cp < 0x10000) {
    *q++ = (char)(0xE0 | cp >> 12);
    *q++ = (char)(0x80 | (cp >> 6 & 63));
    *q++ = (char)(0x80 | (cp & 63));
  } else {
    *q++ = (char)(0xF0 | cp >> 18);
    *q++ = (char)(0x80 | (cp >> 12 & 63));
    *q++ = (char)(0x80 | (cp >> 6 & 63));
    *q++ = (char)(0x80 | (cp & 63));
  }
  *o = q;
}

static unsigned hex4(const char* s) {
  unsigned v = 0;
  for (int i = 0; i < 4; ++i) {
    char c = s[i];
    v = v * 16 + (unsigned)(c <= '9' ? c - '0' : (c | 32) - 'a' + 10);
  }
  return v;
}

/* A string at p, unescaped in place into a fresh buffer (malloc). */
static char* string(size_t* len) {
  ++p; /* the quote */
  const char* q = p;
  while (q < end && *q != '"') q += *q == '\\' ? 2 : 1;
  char* out = malloc((size_t)(q - p) + 1);
  char* o = out;
  while (p < q) {
    const char* bs = memchr(p, '\\', (size_t)(q - p));
    size_t run = bs ? (size_t)(bs - p) : (size_t)(q - p);
    memcpy(o, p, run);
    o += run;
    p += run;
    if (!bs) break;
    char e = p[1];
    p += 2;
    switch (e) {
      case 'n':
        *o++ = '\n';
        break;
      case 't':
        *o++ = '\t';
        break;
      case 'r':
        *o++ = '\r';
        break;
      case 'b':
        *o++ = '\b';
        break;
      case 'f':
        *o++ = '\f';
        break;
      case 'u': {
        unsigned cp = hex4(p);
        p += 4;
        if (cp >= 0xD800 && cp < 0xDC00 && p[0] == '\\' && p[1] == 'u') {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(p + 2) - 0xDC00);
          p += 6;
        }
        put_utf8(&o, cp);
        break;
      }
      default:
        *o++ = e;
    }
  }
  p = q + 1;
  *o = 0;
  *len = (size_t)(o - out);
  return out;
}

struct note {
  char *text, *color;
  size_t text_len;
};

static struct note* notes;
static size_t count, room;

static void parse(const char* bytes, size_t size) {
  p = bytes;
  end = bytes + size;
  blank();
  if (p >= end || *p != '[') return;
  ++p;
  for (;;) {
    blank();
    if (p >= end || *p != '{') return;
    ++p;
    struct note n = {NULL, NULL, 0};
    for (;;) {
      blank();
      if (*p == '}') {
        ++p;
        break;
      }
      size_t klen, vlen;
      char* key = string(&klen);
      blank();
      ++p; /* the colon */
      blank();
      char* value = string(&vlen);
      if (strcmp(key, "text") == 0) {
        n.text = value;
        n.text_len = vlen;
      } else if (strcmp(key, "color") == 0) {
        n.color = value;
      } else {
        free(value);
      }
      free(key);
      blank();
      if (*p == ',') ++p;
    }
    if (count == room) {
      room = room ? room * 2 : 256;
      notes = realloc(notes, room * sizeof *notes);
    }
    notes[count++] = n;
    blank();
    if (*p != ',') return;
    ++p;
  }
}

/* ---- a row: the first non-blank line, trimmed, 60 code points ---- */

static int space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' ||
         c == '\v';
}

static Tcl_Obj* row(const struct note* n) {
  const char* s = n->text;
  const char* e = s + n->text_len;
  while (s < e && space(*s)) ++s;
  while (e > s && space(e[-1])) --e;
  const char* nl = memchr(s, '\n', (size_t)(e - s));
  if (nl) e = nl;
  if (s == e) {
    s = "(فاضية)";
    e = s + strlen(s);
  }
  static FriBidiChar logical[256], visual[256];
  static char out[1024];
  FriBidiStrIndex len = fribidi_charset_to_unicode(
      FRIBIDI_CHAR_SET_UTF8, s, (FriBidiStrIndex)(e - s), logical);
  if (len > 60) len = 60;
  FriBidiParType dir = FRIBIDI_PAR_ON;
  fribidi_log2vis(logical, len, &dir, visual, NULL, NULL, NULL);
  FriBidiStrIndex bytes =
      fribidi_unicode_to_charset(FRIBIDI_CHAR_SET_UTF8, visual, len, out);
  return Tcl_NewStringObj(out, bytes);
}

static const char* tint(const char* color) {
  static const char* map[][2] = {{"#fef08a", "#2A2410"},
                                 {"#bbf7d0", "#13261A"},
                                 {"#bfdbfe", "#172036"},
                                 {"#fecaca", "#2B1517"},
                                 {"#e9d5ff", "#231A33"}};
  for (int i = 0; i < 5; ++i)
    if (strcmp(color, map[i][0]) == 0) return map[i][1];
  return color;
}

static void page(const char* logo) {
  const char *bg = "#15171C", *panel = "#1B1E25", *fg = "#E8EAF0",
             *muted = "#9AA3B2";
  run("wm", "title", ".", "ملاحظات سريعة — Qorvane", NULL);
  run("wm", "geometry", ".", "1000x760", NULL);
  run(".", "configure", "-background", bg, NULL);
  run("ttk::style", "theme", "use", "clam", NULL);
  run("ttk::style", "configure", ".", "-background", bg, "-foreground", fg,
      NULL);
  run("ttk::style", "configure", "TButton", "-background", "#262A33",
      "-foreground", fg, "-padding", "14 6", NULL);
  run("ttk::style", "configure", "Accent.TButton", "-background", "#FFD43B",
      "-foreground", "#111", NULL);
  run("ttk::style", "configure", "Title.TLabel", "-font", "{Segoe UI} 16",
      "-foreground", fg, NULL);
  run("ttk::style", "configure", "Desc.TLabel", "-foreground", muted, NULL);

  run("frame", ".head", "-background", panel, NULL);
  run("pack", ".head", "-fill", "x", NULL);
  run("image", "create", "photo", "logo", "-file", logo, NULL);
  run("label", ".head.logo", "-image", "logo", "-background", panel, NULL);
  run("label", ".head.name", "-text", "ملاحظات سريعة", "-font", "{Segoe UI} 14",
      "-background", panel, "-foreground", fg, NULL);
  run("label", ".head.cat", "-text", "أدوات يومية", "-font", "{Segoe UI} 9",
      "-background", panel, "-foreground", muted, NULL);
  run("pack", ".head.logo", "-side", "right", "-padx", "12", "-pady", "8",
      NULL);
  run("pack", ".head.name", ".head.cat", "-side", "top", "-anchor", "e", NULL);
  run("ttk::button", ".head.donate", "-text", "ادعمنا 💛", "-style",
      "Accent.TButton", NULL);
  run("place", ".head.donate", "-x", "12", "-y", "8", NULL);

  run("frame", ".foot", "-background", panel, NULL);
  run("pack", ".foot", "-side", "bottom", "-fill", "x", NULL);
  run("label", ".foot.rights", "-text",
      "© 2026 قورفان — كل الحقوق محفوظة  © 2026 Qorvane. All rights "
      "reserved.",
      "-background", panel, "-foreground", muted, "-font", "{Segoe UI} 9",
      NULL);
  run("label", ".foot.ver", "-text", "v1.1", "-background", panel,
      "-foreground", muted, "-font", "{Segoe UI} 9", NULL);
  run("pack", ".foot.rights", ".foot.ver", "-side", "right", "-padx", "8",
      "-pady", "6", NULL);
  const char* links[][2] = {{".foot.l1", "الموقع"},
                            {".foot.l2", "أدوات تانية"},
                            {".foot.l3", "تواصل معانا"},
                            {".foot.l4", "الخصوصية"}};
  for (int i = 0; i < 4; ++i) {
    run("label", links[i][0], "-text", links[i][1], "-background", panel,
        "-foreground", muted, "-font", "{Segoe UI} 9", NULL);
    run("pack", links[i][0], "-side", "left", "-padx", "4", NULL);
  }

  run("ttk::frame", ".page", "-padding", "24", NULL);
  run("pack", ".page", "-fill", "both", "-expand", "1", NULL);
  run("ttk::label", ".page.title", "-text", "ملاحظات سريعة", "-style",
      "Title.TLabel", "-anchor", "e", NULL);
  run("ttk::label", ".page.desc", "-style", "Desc.TLabel", "-wraplength", "640",
      "-justify", "right", "-text",
      "ملاحظات صغيرة تفضل فوق الشاشة وإنت شغال، وبتتحفظ لوحدها.", NULL);
  run("pack", ".page.title", "-anchor", "e", NULL);
  run("pack", ".page.desc", "-anchor", "e", "-pady", "2 12", NULL);
  run("ttk::frame", ".page.row", NULL);
  run("pack", ".page.row", "-fill", "x", "-pady", "4", NULL);
  run("ttk::button", ".page.row.new", "-text", "➕ ملاحظة جديدة", "-style",
      "Accent.TButton", NULL);
  run("ttk::button", ".page.row.open", "-text", "افتح المحددة", NULL);
  run("ttk::button", ".page.row.all", "-text", "افتح الكل", NULL);
  run("ttk::button", ".page.row.del", "-text", "امسح المحددة", NULL);
  run("pack", ".page.row.new", "-side", "right", NULL);
  run("pack", ".page.row.open", "-side", "right", "-padx", "6", NULL);
  run("pack", ".page.row.all", "-side", "right", NULL);
  run("pack", ".page.row.del", "-side", "left", NULL);
  run("listbox", ".page.lb", "-font", "{Segoe UI} 11", "-justify", "right",
      "-height", "14", "-activestyle", "none", "-selectmode", "browse",
      "-background", bg, "-foreground", fg, "-highlightthickness", "0", NULL);
  run("pack", ".page.lb", "-fill", "both", "-expand", "1", "-pady", "6", NULL);
}

static void rows(void) {
  /* One insert of every row, then each row's colour. */
  Tcl_Obj** words = malloc((count + 3) * sizeof *words);
  words[0] = Tcl_NewStringObj(".page.lb", -1);
  words[1] = Tcl_NewStringObj("insert", -1);
  words[2] = Tcl_NewStringObj("end", -1);
  for (size_t i = 0; i < count; ++i) words[i + 3] = row(&notes[i]);
  for (size_t i = 0; i < count + 3; ++i) Tcl_IncrRefCount(words[i]);
  if (Tcl_EvalObjv(interp, (int)count + 3, words, 0) != TCL_OK) exit(1);
  for (size_t i = 0; i < count + 3; ++i) Tcl_DecrRefCount(words[i]);
  free(words);
  for (size_t i = 0; i < count; ++i) {
    char index[24];
    snprintf(index, sizeof index, "%zu", i);
    run(".page.lb", "itemconfigure", index, "-background",
        tint(notes[i].color ? notes[i].color : ""), NULL);
  }
}

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  Tcl_FindExecutable(argv[0]);
  interp = Tcl_CreateInterp();
  if (Tcl_Init(interp) != TCL_OK || Tk_Init(interp) != TCL_OK) {
    fprintf(stderr, "%s\n", Tcl_GetStringResult(interp));
    return 1;
  }
  page(argv[1]);
  FILE* f = fopen(argv[2], "rb");
  if (f) {
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* bytes = malloc((size_t)size + 1);
    size_t got = fread(bytes, 1, (size_t)size, f);
    fclose(f);
    parse(bytes, got);
    free(bytes);
  }
  rows();
  Tk_MainLoop();
  return 0;
}
