#!/usr/bin/python3
"""Asks for an X window to be resized and waits for the answer: the first ConfigureNotify of the
window that follows the request, as the server sends it (no window manager) or the window manager
does (the real or, when it keeps the size, the synthetic one). Only libX11 through ctypes.

usage: x_resize.py WINDOW WIDTH HEIGHT     (WINDOW as xdotool gives it)
Prints the window's size after the answer as WIDTHxHEIGHT; exits 1 when none comes within 10 s."""
import ctypes
import ctypes.util
import sys
import time

x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
Window = ctypes.c_ulong
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, Window, ctypes.c_long]
x11.XNextRequest.restype = ctypes.c_ulong
x11.XNextRequest.argtypes = [ctypes.c_void_p]
x11.XResizeWindow.argtypes = [ctypes.c_void_p, Window, ctypes.c_uint, ctypes.c_uint]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]

StructureNotifyMask = 1 << 17
ConfigureNotify = 22


class ConfigureEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", Window), ("window", Window),
                ("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("border_width", ctypes.c_int), ("above", Window),
                ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xconfigure", ConfigureEvent),
                ("pad", ctypes.c_long * 24)]


window, width, height = int(sys.argv[1], 0), int(sys.argv[2]), int(sys.argv[3])
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
x11.XSelectInput(display, window, StructureNotifyMask)
# Events the server made before it took the request carry an older sequence number.
request = x11.XNextRequest(display)
x11.XResizeWindow(display, window, width, height)
x11.XFlush(display)
deadline = time.monotonic() + 10
event = Event()
while time.monotonic() < deadline:
    while x11.XPending(display):
        x11.XNextEvent(display, ctypes.byref(event))
        configure = event.xconfigure
        if event.type == ConfigureNotify and configure.window == window and \
                configure.serial >= request:
            print("%dx%d" % (configure.width, configure.height))
            sys.exit(0)
    time.sleep(0.01)
sys.exit("no answer to the resize within 10 s")
