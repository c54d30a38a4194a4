"""The X screen as the scripts/bench-* scripts watch it, by ctypes: the moments and areas
of every drawing (the Damage extension on the root window, raw rectangles), pixels and
regions read back, and clicks through XTest on the same connection, so that a click's
moment and the drawing it caused are on one clock (time.monotonic)."""
import ctypes, ctypes.util, select, sys, time

_x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xdamage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XPending.argtypes = [ctypes.c_void_p]
_x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                           ctypes.c_ulong, ctypes.c_int]
_x11.XGetPixel.restype = ctypes.c_ulong
_x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
_x11.XDestroyImage.argtypes = [ctypes.c_void_p]
_xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                           ctypes.POINTER(ctypes.c_int)]
_xdamage.XDamageCreate.restype = ctypes.c_ulong
_xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

_REPORT_RAW_RECTANGLES = 0
_ALL_PLANES = 0xFFFFFFFF
_Z_PIXMAP = 2


class _DamageNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong), ("damage", ctypes.c_ulong),
                ("level", ctypes.c_int), ("more", ctypes.c_int), ("timestamp", ctypes.c_ulong),
                ("ax", ctypes.c_short), ("ay", ctypes.c_short), ("aw", ctypes.c_ushort), ("ah", ctypes.c_ushort),
                ("gx", ctypes.c_short), ("gy", ctypes.c_short), ("gw", ctypes.c_ushort), ("gh", ctypes.c_ushort)]


class _XImageHead(ctypes.Structure):
    # The leading fields of Xlib's XImage, up to the ones a region read needs.
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


def overlaps(area, rect):
    """Whether a damage area (time, x, y, w, h) meets a rectangle [x, y, w, h]."""
    _, ax, ay, aw, ah = area
    x, y, w, h = rect
    return ax < x + w and x < ax + aw and ay < y + h and y < ay + ah


class Screen:
    """One connection to the display in $DISPLAY that follows every drawing from now on;
    `bench` names the script in the messages it exits with."""

    def __init__(self, bench):
        self._display = _x11.XOpenDisplay(None)
        if not self._display:
            sys.exit(f"{bench}: cannot open the X display")
        self._root = _x11.XDefaultRootWindow(self._display)
        self._event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _xdamage.XDamageQueryExtension(self._display, ctypes.byref(self._event_base), ctypes.byref(error_base)):
            sys.exit(f"{bench}: the X server has no Damage extension")
        _xdamage.XDamageCreate(self._display, self._root, _REPORT_RAW_RECTANGLES)
        _x11.XFlush(self._display)
        self._connection = _x11.XConnectionNumber(self._display)
        self._event = ctypes.create_string_buffer(256)  # an XEvent
        self._xtst = None

    def wait(self, seconds):
        """Until a drawing may have arrived, or `seconds` passed."""
        select.select([self._connection], [], [], seconds)

    def areas(self):
        """(time, x, y, w, h) of the drawings that arrived since the last call."""
        found = []
        while _x11.XPending(self._display):
            _x11.XNextEvent(self._display, self._event)
            if ctypes.c_int.from_buffer(self._event).value == self._event_base.value:  # XDamageNotify
                d = _DamageNotify.from_buffer(self._event)
                found.append((time.monotonic(), d.ax, d.ay, d.aw, d.ah))
        return found

    def moments(self):
        """Times of the drawings that arrived since the last call."""
        return [area[0] for area in self.areas()]

    def wait_quiet(self, quiet, limit):
        """Until the screen stayed unchanged for `quiet` seconds; False after `limit` seconds."""
        last, deadline = time.monotonic(), time.monotonic() + limit
        while time.monotonic() < deadline:
            self.wait(0.02)
            if self.areas():
                last = time.monotonic()
            elif time.monotonic() - last >= quiet:
                return True
        return False

    def pixel(self, x, y):
        image = _x11.XGetImage(self._display, self._root, x, y, 1, 1, _ALL_PLANES, _Z_PIXMAP)
        value = _x11.XGetPixel(image, 0, 0)
        _x11.XDestroyImage(image)
        return value

    def column(self, x, height):
        """The pixels of column `x` from the top of the screen down to `height`."""
        image = _x11.XGetImage(self._display, self._root, x, 0, 1, height, _ALL_PLANES, _Z_PIXMAP)
        values = [_x11.XGetPixel(image, 0, row) for row in range(height)]
        _x11.XDestroyImage(image)
        return values

    def rows(self, x, y, w, h):
        """The pixels of a rectangle as one bytes value per row, to compare looks."""
        image = _x11.XGetImage(self._display, self._root, x, y, w, h, _ALL_PLANES, _Z_PIXMAP)
        head = _XImageHead.from_address(image)
        used = w * head.bits_per_pixel // 8
        data = ctypes.string_at(head.data, head.bytes_per_line * h)
        _x11.XDestroyImage(image)
        return [data[row * head.bytes_per_line:row * head.bytes_per_line + used] for row in range(h)]

    def click(self, x, y):
        """A left click at (x, y), through XTest on this connection."""
        if self._xtst is None:
            self._xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
            self._xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                        ctypes.c_ulong]
            self._xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self._xtst.XTestFakeMotionEvent(self._display, -1, x, y, 0)
        self._xtst.XTestFakeButtonEvent(self._display, 1, True, 0)
        self._xtst.XTestFakeButtonEvent(self._display, 1, False, 0)
        _x11.XFlush(self._display)
