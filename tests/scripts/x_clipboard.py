#!/usr/bin/python3
"""Prints the text on the X clipboard (the CLIPBOARD selection, asked for as UTF8_STRING), as a
program that pastes reads it. Only libX11 through ctypes, so the real-window tests need no other
package.

usage: x_clipboard.py
Exits 0 with the text on standard output, 1 with a message when no program holds the clipboard
or its owner gives no text within two seconds."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = Atom = Time = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetSelectionOwner.restype = Window
x11.XGetSelectionOwner.argtypes = [ctypes.c_void_p, Atom]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XConvertSelection.argtypes = [ctypes.c_void_p, Atom, Atom, Atom, Window, Time]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, Atom, ctypes.POINTER(Atom),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

SELECTION_NOTIFY = 31
ANY_PROPERTY_TYPE = 0


class Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("selection", Selection), ("pad", ctypes.c_long * 24)]


def fail(text):
    print(f"x_clipboard: {text}", file=sys.stderr)
    sys.exit(1)


def main():
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    atom = lambda name: x11.XInternAtom(display, name.encode(), 0)  # noqa: E731
    clipboard, utf8, into = atom("CLIPBOARD"), atom("UTF8_STRING"), atom("AURA_PASTE")
    if not x11.XGetSelectionOwner(display, clipboard):
        fail("no program holds the clipboard")
    window = x11.XCreateSimpleWindow(display, x11.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    x11.XConvertSelection(display, clipboard, utf8, into, window, 0)
    x11.XFlush(display)
    event = Event()
    deadline = time.monotonic() + 2.0
    while True:
        if x11.XPending(display):
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == SELECTION_NOTIFY and event.selection.requestor == window:
                break
        elif time.monotonic() > deadline:
            fail("the clipboard's owner did not answer")
        else:
            time.sleep(0.01)
    if not event.selection.property:
        fail("the clipboard's owner has no text")
    kind, form = Atom(), ctypes.c_int()
    count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
    x11.XGetWindowProperty(display, window, into, 0, 1 << 22, 1, ANY_PROPERTY_TYPE,
                           ctypes.byref(kind), ctypes.byref(form), ctypes.byref(count),
                           ctypes.byref(left), ctypes.byref(data))
    text = ctypes.string_at(data, count.value) if data else b""
    if data:
        x11.XFree(data)
    x11.XCloseDisplay(display)
    sys.stdout.write(text.decode("utf-8", "replace"))


if __name__ == "__main__":
    main()
