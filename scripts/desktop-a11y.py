#!/usr/bin/python3
"""A screen reader's view of the window, through AT-SPI as Orca gets it.

Started by scripts/desktop-a11y on a session bus with the accessibility bus running. Starts the
program, then as a reader would: Tab on the observer must move the focus to the "Take a picture"
button; on the settings, the focused slider's value must follow Right and Left; the spiritism
screen's record button, pressed through its AT-SPI action, must end in the answer shown as a
notification (what a reader says unasked).
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM, CONFIG, MICROPHONE = sys.argv[1:4]
events = []


def heard(event):
    try:
        events.append((event.type, event.detail1, event.source.getRole(), event.source.name,
                       event.source))
    except Exception:  # an object gone before it was asked about
        pass


def pump(seconds, until=lambda: False):
    """Serves the bus until `until` answers something true, and answers it; false after
    `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        answer = until()
        if answer:
            return answer
        time.sleep(0.02)
    return until()


def fail(message):
    print(f"desktop-a11y: FAILED: {message}", file=sys.stderr)
    for kind, detail, role, name, _ in events[-25:]:
        print(f"  heard: {kind} {detail} {role} {name!r}", file=sys.stderr)
    sys.exit(1)


def frame():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name.lower() == "umbrascope" and app.childCount > 0:
            return app.getChildAtIndex(0)
    return None


def child(role, name):
    """The window's child of that role and name, or None. The children change with the screen
    while they are walked: one gone before it was asked about is none, and the next look
    finds the new screen's."""
    try:
        window = frame()
        if window is None:
            return None
        for i in range(window.childCount):
            found = window.getChildAtIndex(i)
            if found is not None and found.getRole() == role and found.name == name:
                return found
    except GLib.GError:
        pass
    return None


def event_since(start, kind, role, accept=lambda name: True):
    for e in events[start:]:
        # A state's event says in its detail whether it was set; a property's has none.
        set_or_changed = e[1] == 1 or kind.startswith("object:property-change")
        if e[0] == kind and set_or_changed and e[2] == role and accept(e[3]):
            return e
    return None


def key(name):
    """Presses a key in the program's window (the one xwininfo finds: Qt has a hidden one too)."""
    info = subprocess.run(["xwininfo", "-name", "Umbrascope"], check=True, capture_output=True,
                          text=True).stdout
    window = next(line.split()[3] for line in info.splitlines() if "Window id:" in line)
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    subprocess.run(["xdotool", "key", "--window", window, name], check=True)


def value_of(slider):
    return slider.queryValue().currentValue


pyatspi.Registry.registerEventListener(
    heard, "object:state-changed:focused", "object:state-changed:showing",
    "object:property-change:accessible-value")
app = subprocess.Popen([PROGRAM, "--config-dir", CONFIG, "--lang", "en", "--mic", MICROPHONE],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    if not pump(30, lambda: child(pyatspi.ROLE_PUSH_BUTTON, "Take a picture") is not None):
        fail("the observer's buttons never reached the reader")
    start = len(events)
    key("Tab")
    focus = pump(5, lambda: event_since(start, "object:state-changed:focused",
                                        pyatspi.ROLE_PUSH_BUTTON,
                                        lambda name: name == "Take a picture"))
    if not focus:
        fail("Tab on the observer gave no focus event from the Take a picture button")
    print("desktop-a11y: Tab on the observer: focus on the push button 'Take a picture'")

    key("g")
    if not pump(5, lambda: child(pyatspi.ROLE_SLIDER, "EMF intensity") is not None):
        fail("G did not bring the settings' slider")
    start = len(events)
    key("Tab")
    if not pump(5, lambda: event_since(start, "object:state-changed:focused", pyatspi.ROLE_SLIDER)):
        fail("Tab on the settings gave no focus event from a slider")
    slider = event_since(start, "object:state-changed:focused", pyatspi.ROLE_SLIDER)[4]
    values = [value_of(slider)]
    for step in ("Right", "Left"):
        start = len(events)
        key(step)
        if not pump(5, lambda: event_since(start, "object:property-change:accessible-value",
                                           pyatspi.ROLE_SLIDER)):
            fail(f"{step} gave no value change from the slider")
        values.append(value_of(slider))
    if abs(values[1] - values[0] - 5) > 0.01 or abs(values[2] - values[0]) > 0.01:
        fail(f"the slider's values before, after Right, after Left: {values}")
    print(f"desktop-a11y: '{slider.name}' slider: {values[0]:g} %, Right {values[1]:g} %, "
          f"Left {values[2]:g} %")

    key("Escape")
    if not pump(5, lambda: child(pyatspi.ROLE_PUSH_BUTTON, "Ask the spirits") is not None):
        fail("Escape did not go back to the observer")
    spirits = child(pyatspi.ROLE_PUSH_BUTTON, "Ask the spirits")
    spirits.queryAction().doAction(0)
    if not pump(5, lambda: child(pyatspi.ROLE_PUSH_BUTTON, "Record a question") is not None):
        fail("the press action of Ask the spirits did not open the spiritism screen")
    start = len(events)
    child(pyatspi.ROLE_PUSH_BUTTON, "Record a question").queryAction().doAction(0)
    answers = ("YES", "NO")
    said = pump(30, lambda: event_since(
        start, "object:state-changed:showing", pyatspi.ROLE_NOTIFICATION,
        lambda name: name.split(".")[0] in answers))
    if not said:
        fail("the spiritism answer was never announced")
    print(f"desktop-a11y: the spiritism answer announced: {said[3]!r}")
finally:
    app.terminate()
    try:
        app.wait(5)
    except subprocess.TimeoutExpired:
        app.kill()
