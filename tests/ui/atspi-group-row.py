# Finds a tab group's row in Velmora's settings window through AT-SPI, as a screen reader does,
# checks that the row's buttons are its actions, and runs "Show".
import sys
import time

import pyatspi
from gi.repository import GLib

group_name = sys.argv[1]


def group_row():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if not app or "velmora" not in (app.name or "").lower():
            continue
        for row in pyatspi.findAllDescendants(app, lambda n: n.getRoleName() == "list item" and n.name == group_name):
            if row.parent and row.parent.name == "Manage window groups":
                return row
    return None


def find_row(deadline):
    while time.monotonic() < deadline:
        try:
            row = group_row()
            if row is not None:
                return row
        except GLib.GError:
            pass  # a list item went away while the lists were read: look again
        time.sleep(0.2)
    return None


row = find_row(time.monotonic() + 15)
if row is None:
    sys.exit("no group row named %r reached AT-SPI" % group_name)
action = row.queryAction()
names = [action.getName(i) for i in range(action.nActions)]
for expected in ("Show", "Rename group", "Edit", "Delete group"):
    if expected not in names:
        sys.exit("the row offers %s, not %r" % (names, expected))
action.doAction(names.index("Show"))
print("ok")
