/* Asks the X server what a test cannot see through xdotool: the pointer's image, a
 * window's window-manager properties, and sends a window manager's close request.
 *
 *   x11probe close WINDOW   sends WM_DELETE_WINDOW as a window manager would
 *   x11probe cursor         the pointer's image: "W H XHOT YHOT", then H rows of W
 *                           characters: '#' dark, 'o' light, '.' transparent
 *   x11probe props WINDOW   one line per property: motif FLAGS FUNCTIONS DECORATIONS,
 *                           protocols NAME..., type NAME..., transient WINDOW,
 *                           override_redirect 0|1, state NAME...
 *
 * WINDOW is a decimal or 0x-prefixed id, as xdotool prints it. Exit status 0 on
 * success, 1 on a failure (with a message on standard error), 2 on bad usage. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int usage(void) {
  fprintf(stderr, "usage: x11probe close WINDOW | cursor | props WINDOW\n");
  return 2;
}

static int parse_window(const char* text, Window* out) {
  char* end = NULL;
  unsigned long v = strtoul(text, &end, 0);
  if (!end || *end != '\0' || v == 0) {
    fprintf(stderr, "x11probe: not a window id: %s\n", text);
    return 0;
  }
  *out = (Window)v;
  return 1;
}

static int send_close(Display* dpy, Window w) {
  XEvent ev;
  memset(&ev, 0, sizeof ev);
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  ev.xclient.data.l[1] = CurrentTime;
  if (!XSendEvent(dpy, w, False, NoEventMask, &ev)) {
    fprintf(stderr, "x11probe: XSendEvent failed\n");
    return 1;
  }
  XSync(dpy, False);
  return 0;
}

static int print_cursor(Display* dpy) {
  int event_base, error_base;
  if (!XFixesQueryExtension(dpy, &event_base, &error_base)) {
    fprintf(stderr, "x11probe: the X server has no XFIXES extension\n");
    return 1;
  }
  XFixesCursorImage* img = XFixesGetCursorImage(dpy);
  if (!img) {
    fprintf(stderr, "x11probe: XFixesGetCursorImage failed\n");
    return 1;
  }
  printf("%d %d %d %d\n", img->width, img->height, img->xhot, img->yhot);
  for (int y = 0; y < img->height; ++y) {
    for (int x = 0; x < img->width; ++x) {
      /* 32 bits of premultiplied ARGB in an unsigned long */
      unsigned long p = img->pixels[y * img->width + x];
      unsigned a = (unsigned)(p >> 24) & 0xFF;
      unsigned lum = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      putchar(a < 128 ? '.' : (lum * 255 < 128 * a ? '#' : 'o'));
    }
    putchar('\n');
  }
  XFree(img);
  return 0;
}

static void print_atom_list(Display* dpy, Window w, const char* label, const char* prop) {
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  printf("%s", label);
  if (XGetWindowProperty(dpy, w, XInternAtom(dpy, prop, False), 0, 64, False, XA_ATOM, &type, &format,
                         &n, &after, &data) == Success && data && format == 32) {
    Atom* atoms = (Atom*)data;
    for (unsigned long i = 0; i < n; ++i) {
      char* name = XGetAtomName(dpy, atoms[i]);
      printf(" %s", name ? name : "?");
      if (name) XFree(name);
    }
  }
  if (data) XFree(data);
  putchar('\n');
}

static int print_props(Display* dpy, Window w) {
  XWindowAttributes attrs;
  if (!XGetWindowAttributes(dpy, w, &attrs)) {
    fprintf(stderr, "x11probe: no such window\n");
    return 1;
  }
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  Atom motif = XInternAtom(dpy, "_MOTIF_WM_HINTS", False);
  if (XGetWindowProperty(dpy, w, motif, 0, 5, False, AnyPropertyType, &type, &format, &n, &after, &data) ==
          Success && data && format == 32 && n >= 3) {
    long* v = (long*)data;
    printf("motif %ld %ld %ld\n", v[0], v[1], v[2]);
  } else {
    printf("motif none\n");
  }
  if (data) XFree(data);
  print_atom_list(dpy, w, "protocols", "WM_PROTOCOLS");
  print_atom_list(dpy, w, "type", "_NET_WM_WINDOW_TYPE");
  print_atom_list(dpy, w, "state", "_NET_WM_STATE");
  Window owner = 0;
  XGetTransientForHint(dpy, w, &owner);
  printf("transient %lu\n", (unsigned long)owner);
  printf("override_redirect %d\n", attrs.override_redirect ? 1 : 0);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  Display* dpy = XOpenDisplay(NULL);
  if (!dpy) {
    fprintf(stderr, "x11probe: cannot open the display %s\n", getenv("DISPLAY") ? getenv("DISPLAY") : "(DISPLAY unset)");
    return 1;
  }
  int rc;
  Window w;
  if (strcmp(argv[1], "close") == 0 && argc == 3) {
    rc = parse_window(argv[2], &w) ? send_close(dpy, w) : 2;
  } else if (strcmp(argv[1], "cursor") == 0 && argc == 2) {
    rc = print_cursor(dpy);
  } else if (strcmp(argv[1], "props") == 0 && argc == 3) {
    rc = parse_window(argv[2], &w) ? print_props(dpy, w) : 2;
  } else {
    rc = usage();
  }
  XCloseDisplay(dpy);
  return rc;
}
