#!/usr/bin/python3
"""Drops a file onto an X window as a file manager does, by the XDND protocol (version 5): enter,
position, drop, the file's URI handed over through the XdndSelection, and the target's finish.
Only libX11 through ctypes, so the real-window tests need no other package.

usage: xdnd_drop.py WINDOW FILE X Y     (WINDOW as xdotool gives it; X, Y inside the window)
Exits 0 once the target has taken the drop, 1 with a message otherwise."""
import ctypes
import ctypes.util
import os
import sys
import time
import urllib.parse

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = Atom = Time = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = Window
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = Atom
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XCreateSimpleWindow.restype = Window
x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                    ctypes.c_ulong]
x11.XSetSelectionOwner.argtypes = [ctypes.c_void_p, Atom, Window, Time]
x11.XSendEvent.argtypes = [ctypes.c_void_p, Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XChangeProperty.argtypes = [ctypes.c_void_p, Window, Atom, Atom, ctypes.c_int, ctypes.c_int,
                                ctypes.c_char_p, ctypes.c_int]
x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, Window, Window, ctypes.c_int, ctypes.c_int,
                                      ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                      ctypes.POINTER(Window)]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, Window, Atom, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, Atom, ctypes.POINTER(Atom),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_void_p)]
x11.XQueryTree.argtypes = [ctypes.c_void_p, Window, ctypes.POINTER(Window),
                           ctypes.POINTER(Window), ctypes.POINTER(ctypes.POINTER(Window)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XFree.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31
PROP_MODE_REPLACE = 0


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", Window), ("message_type", Atom),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", Window), ("requestor", Window),
                ("selection", Atom), ("target", Atom), ("property", Atom), ("time", Time)]


class Selection(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", Window), ("selection", Atom),
                ("target", Atom), ("property", Atom), ("time", Time)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("request", SelectionRequest),
                ("selection", Selection), ("pad", ctypes.c_long * 24)]


def fail(text):
    print(f"xdnd_drop: {text}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 5:
        fail(__doc__.strip().splitlines()[3])
    target, path = int(sys.argv[1]), os.path.abspath(sys.argv[2])
    x, y = int(sys.argv[3]), int(sys.argv[4])
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    atom = lambda name: x11.XInternAtom(display, name.encode(), 0)  # noqa: E731
    aware, selection, uri_list = atom("XdndAware"), atom("XdndSelection"), atom("text/uri-list")
    copy = atom("XdndActionCopy")
    root = x11.XDefaultRootWindow(display)

    # The window that takes drops: the one given, or the first child of it that says XdndAware.
    def is_aware(window):
        kind, form = Atom(), ctypes.c_int()
        count, left, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        x11.XGetWindowProperty(display, window, aware, 0, 1, 0, 0, ctypes.byref(kind),
                               ctypes.byref(form), ctypes.byref(count), ctypes.byref(left),
                               ctypes.byref(data))
        if data:
            x11.XFree(data)
        return count.value > 0

    def find_aware(window, depth=0):
        if is_aware(window):
            return window
        if depth > 4:
            return None
        parent, top = Window(), Window()
        children, count = ctypes.POINTER(Window)(), ctypes.c_uint()
        x11.XQueryTree(display, window, ctypes.byref(top), ctypes.byref(parent),
                       ctypes.byref(children), ctypes.byref(count))
        found = None
        for i in range(count.value):
            found = found or find_aware(children[i], depth + 1)
        if children:
            x11.XFree(children)
        return found

    window = find_aware(target)
    if window is None:
        fail(f"window {target} takes no drops (no XdndAware)")
    source = x11.XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0)
    x11.XSetSelectionOwner(display, selection, source, 0)
    at_x, at_y, child = ctypes.c_int(), ctypes.c_int(), Window()
    x11.XTranslateCoordinates(display, target, root, x, y, ctypes.byref(at_x), ctypes.byref(at_y),
                              ctypes.byref(child))

    def send(name, *values):
        event = Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = window
        event.client.message_type = atom(name)
        event.client.format = 32
        for i, value in enumerate(values):
            event.client.l[i] = value
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)

    # Waits for a client message named name (answering requests for the selection meanwhile).
    data = ("file://" + urllib.parse.quote(path) + "\r\n").encode()

    def wait(name, seconds=5.0):
        wanted = atom(name)
        deadline = time.monotonic() + seconds
        event = Event()
        while time.monotonic() < deadline:
            if not x11.XPending(display):
                time.sleep(0.01)
                continue
            x11.XNextEvent(display, ctypes.byref(event))
            if event.type == CLIENT_MESSAGE and event.client.message_type == wanted:
                return [event.client.l[i] for i in range(5)]
            if event.type == SELECTION_REQUEST:
                request = event.request
                answer = Event()
                answer.selection.type = SELECTION_NOTIFY
                answer.selection.requestor = request.requestor
                answer.selection.selection = request.selection
                answer.selection.target = request.target
                answer.selection.time = request.time
                answer.selection.property = 0
                if request.target == uri_list:
                    x11.XChangeProperty(display, request.requestor, request.property, uri_list, 8,
                                        PROP_MODE_REPLACE, data, len(data))
                    answer.selection.property = request.property
                x11.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(answer))
                x11.XFlush(display)
        fail(f"no {name} from the window within {seconds} s")

    send("XdndEnter", source, 5 << 24, uri_list, 0, 0)
    send("XdndPosition", source, 0, (at_x.value << 16) | at_y.value, 0, copy)
    status = wait("XdndStatus")
    if not status[1] & 1:
        fail("the window refuses the drop")
    send("XdndDrop", source, 0, 0)
    finished = wait("XdndFinished")
    if finished[0] != window:
        fail("a finish from another window")
    print(f"dropped {path} onto window {window}")


if __name__ == "__main__":
    main()
