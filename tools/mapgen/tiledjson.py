"""Writes JSON exactly as Tiled 1.8 writes a map, so that a generated map and the same map written by Tiled are
the same bytes.

Tiled's layout: keys sorted; the root object opens with "{ " and puts one key per line indented by one space;
an object inside an array starts on a new line indented by eight spaces per level of nesting, with its keys one
space further in; array items are separated by ", " on the same line; floats use 15 significant digits; "/" and
everything outside printable ASCII is escaped; no newline at the end. Minimized (Tiled's --minimize, what the
game ships): the same keys and values with no whitespace at all.
"""

import math

_ESCAPES = {'"': '\\"', "\\": "\\\\", "/": "\\/", "\b": "\\b", "\f": "\\f", "\n": "\\n", "\r": "\\r", "\t": "\\t"}


def _string(s):
    out = ['"']
    for ch in s:
        if ch in _ESCAPES:
            out.append(_ESCAPES[ch])
        elif 0x20 <= ord(ch) < 0x7F:
            out.append(ch)
        elif ord(ch) > 0xFFFF:
            v = ord(ch) - 0x10000
            out.append("\\u%04x\\u%04x" % (0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF)))
        else:
            out.append("\\u%04x" % ord(ch))
    out.append('"')
    return "".join(out)


def _number(v):
    if isinstance(v, bool):
        return "true" if v else "false"
    if isinstance(v, int):
        return str(v)
    if not math.isfinite(v):
        raise ValueError("Tiled cannot store %r" % v)
    return "%.15g" % v


def _value(v, depth, minimize=False):
    if isinstance(v, dict):
        raise ValueError("an object directly under a key is not used in our maps")
    if isinstance(v, list):
        return "[" + ("," if minimize else ", ").join(_item(x, depth, minimize) for x in v) + "]"
    if isinstance(v, str):
        return _string(v)
    if v is None:
        return "null"
    return _number(v)


def _item(v, depth, minimize=False):
    if isinstance(v, dict):
        return _object(v, depth + 1, minimize)
    return _value(v, depth, minimize)


def _pairs(obj, depth, minimize=False):
    return [_string(k) + ":" + _value(obj[k], depth, minimize) for k in sorted(obj)]


def _object(obj, depth, minimize=False):
    if minimize:
        return "{" + ",".join(_pairs(obj, depth, True)) + "}"
    pad = " " * (8 * depth)
    return "\n" + pad + "{\n" + pad + " " + (",\n" + pad + " ").join(_pairs(obj, depth)) + "\n" + pad + "}"


def dumps(root, minimize=False):
    """The text Tiled writes for `root`, a map as nested dicts and lists (with --minimize when asked)."""
    if minimize:
        return _object(root, 0, True)
    return "{ " + ",\n ".join(_pairs(root, 0)) + "\n}"
