"""Small builders for scene-file objects, shared by the scene generators."""
from textos import traduce


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def layout(x=0, y=0, w=100, h=100, anchor=(0.5, 0.5), pivot=(0.5, 0.5), stretch=None, ray=True):
    if stretch:
        w, h = 0, 0  # a stretched rectangle is exactly its anchored span
    c = {"type": "Layout", "position": [x, y], "size": [w, h], "pivot": list(pivot)}
    if stretch:
        c["anchorMin"], c["anchorMax"] = list(stretch[0]), list(stretch[1])
    else:
        c["anchorMin"] = c["anchorMax"] = list(anchor)
    if not ray:
        c["raycastTarget"] = False
    return c


def text(s, size=28, color="#1b1b1b", align="Center"):
    return {"type": "Text", "text": s, "fontSize": size, "color": color, "alignment": align}


def image(color="#ffffff", icon=None, radius=10):
    c = {"type": "Image", "color": color, "cornerRadius": radius}
    if icon:
        c["icon"] = icon
    return c


def bind(target, component, op, arg=None):
    b = {"target": target, "component": component, "op": op}
    if arg is not None:
        b["arg"] = arg
    return b


def button(bindings, interactable=True):
    return {"type": "Button", "interactable": interactable, "onClick": bindings}


def trigger(entries):
    """entries: list of (event, [bindings])"""
    return {"type": "EventTrigger", "entries": [{"event": e, "bindings": b} for e, b in entries]}


def label(name, s, x, y, w, h, size=28, color="#1b1b1b", anchor=(0.5, 0.5), align="Center", shown=True,
          words=None):
    """A text; readable wording carries its four languages (see textos.py), `words` gives them inline."""
    comps = [layout(x, y, w, h, anchor=anchor, ray=False), text(s, size, color, align)]
    t = traduce(s, words)
    if t:
        comps.append(t)
    o = obj(name, comps)
    if not shown:
        o["shown"] = False
    return o


def panel(name, x, y, w, h, color, children=None, anchor=(0.5, 0.5), stretch=None, shown=True, icon=None, ray=True):
    o = obj(name, [layout(x, y, w, h, anchor=anchor, stretch=stretch, ray=ray), image(color, icon)], children)
    if not shown:
        o["shown"] = False
    return o


def focus_frame():
    """Four bars on the focused button's edges, drawn over it; moved there by the navigation."""
    bar = lambda n, amin, amax, size: obj(n, [
        {"type": "Layout", "anchorMin": amin, "anchorMax": amax, "pivot": [0.5, 0.5], "position": [0, 0],
         "size": size, "raycastTarget": False}, image("#ffb703", radius=2)])
    return obj("Foco", [layout(stretch=((0, 0), (1, 1)), ray=False)], [
        bar("Arriba", [0, 1], [1, 1], [14, 6]), bar("Abajo", [0, 0], [1, 0], [14, 6]),
        bar("Izquierda", [0, 0], [0, 1], [6, 14]), bar("Derecha", [1, 0], [1, 1], [6, 14]),
    ], shown=False)


def veil(name, color="#0b132ba0"):
    """A screen-wide dimming panel under a window; the navigation shows it while the window is open,
    and it takes the pointer's presses off whatever lies behind."""
    return obj(name, [layout(stretch=((0, 0), (1, 1))), image(color, radius=0)], shown=False)
