#!/usr/bin/env python3
"""The window as a screen reader meets it: started on a simulated adapter of one kind, its
accessibility tree is read through AT-SPI and checked, its Tab cycle walked with real key presses,
and its events listened to while nothing happens.

Run inside a virtual X server and a private session bus (run_atspi.sh does both).
Usage: atspi_check.py PROGRAM KIND [--dump]
"""
import os
import re
import subprocess
import sys
import time

LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
REGISTRY = "/usr/libexec/at-spi2-registryd"

# Each kind's Tab cycle in reading order, by name (a value chip's name without its value):
# the log, down the left column, the right column from the top, the side bar, the footer.
# Focus starts on Read.
# Controls that are greyed on the machine's servo (an overload level while the protection is off)
# are left out of the expectation by the check, not here.
LEVELS = ["Level 1 time", "Level 1 power", "Level 2 time", "Level 2 power", "Level 3 time", "Level 3 power"]
SIDE_BAR = ["Read", "Write", "Open", "Save", "UPF", "Default", "Exit"]
FOOTER = ["How to use the tool", "Project page"]
TAB_CYCLE = {
    "850": ["Message log", "Travel Range", "Travel Range", "Servo Neutral", "Servo Neutral", "Damping Factor",
            "Damping Factor", "PWM Power", "Sensitivity", "Soft Start", "Inversion", "Narrow Band", "SANWA SSR",
            "Lose PPM Protection", "Parameter guide", "Over Load Protection"] + LEVELS + SIDE_BAR + FOOTER,
    "438": ["Message log", "Travel Range", "Travel Range", "Damping Factor", "Damping Factor", "PWM Power",
            "Sensitivity", "Soft Start", "Inversion", "Narrow Band", "Lose PPM Protection", "Parameter guide"]
           + LEVELS + SIDE_BAR + FOOTER,
    "855": ["Message log", "PWM Power", "ProPTL", "Inversion", "Parameter guide"] + SIDE_BAR + FOOTER,
    "760": ["Message log"] + SIDE_BAR + FOOTER,
}
# What must be on screen once the kind's servo is shown: an identity label with the servo's name
# and a slider that takes input, or for the kind the poll does not know, the status beside the lamp.
READY = {
    "850": [r"Servo Name: \S", "slider"],
    "438": [r"Servo Name: \S", "slider"],
    "855": [r"Servo Name: \S", "slider"],
    "760": [r"Simulated adapter connected"],
}
START = "Read"
IDLE_SECONDS = 2.0  # more than six poll periods


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def poll(probe, timeout, pause=0.05):
    """probe()'s first true answer within `timeout` seconds, or None. A node that goes away while
    the probe looks at it (the window still building its page) counts as not yet."""
    from gi.repository import GLib
    end = time.monotonic() + timeout
    while True:
        try:
            value = probe()
        except GLib.GError:
            value = None
        if value:
            return value
        if time.monotonic() > end:
            return None
        time.sleep(pause)


def wait_for(what, probe, timeout=20.0):
    """probe()'s first true answer; the check fails with `what` after `timeout` seconds."""
    value = poll(probe, timeout)
    if not value:
        fail("timed out waiting for " + what)
    return value


def start_accessibility_bus():
    """The accessibility bus of this private session, and its registry."""
    launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"])

    def owned():  # asked without activating a second launcher
        r = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.freedesktop.DBus",
                            "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"],
                           capture_output=True, text=True)
        return "true" in r.stdout

    wait_for("the accessibility bus launcher", owned)

    def address():
        r = subprocess.run(["dbus-send", "--session", "--print-reply=literal", "--dest=org.a11y.Bus",
                            "/org/a11y/bus", "org.a11y.Bus.GetAddress"], capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else ""

    bus = wait_for("the accessibility bus", address)
    registry = subprocess.Popen([REGISTRY], env=dict(os.environ, AT_SPI_BUS_ADDRESS=bus))
    return [registry, launcher]


def node_facts(acc, pyatspi):
    st = acc.getState()
    facts = {
        "role": acc.getRoleName(),
        "name": acc.name or "",
        "description": acc.description or "",
        "showing": st.contains(pyatspi.STATE_SHOWING),
        "focusable": st.contains(pyatspi.STATE_FOCUSABLE),
        "focused": st.contains(pyatspi.STATE_FOCUSED),
        "sensitive": st.contains(pyatspi.STATE_SENSITIVE),
        "editable": st.contains(pyatspi.STATE_EDITABLE),
        "value": None,
        "actions": [],
        "labelled_by": [],
    }
    try:
        v = acc.queryValue()
        facts["value"] = (v.currentValue, v.minimumValue, v.maximumValue, v.minimumIncrement)
    except NotImplementedError:
        pass
    try:
        a = acc.queryAction()
        facts["actions"] = [a.getName(i) for i in range(a.nActions)]
    except NotImplementedError:
        pass
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            facts["labelled_by"] += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return facts


def walk(acc, pyatspi, depth=0, out=None, in_combo=False):
    """Every node under acc with its facts; in_combo marks a drop-down list's own items."""
    out = [] if out is None else out
    facts = node_facts(acc, pyatspi)
    facts.update(depth=depth, acc=acc, in_combo=in_combo)
    out.append(facts)
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            walk(child, pyatspi, depth + 1, out, in_combo or facts["role"] == "combo box")
    return out


def dump(nodes):
    for n in nodes:
        flags = "".join(c for c, on in (("S", n["showing"]), ("F", n["focusable"]), ("*", n["focused"]),
                                          ("e", n["sensitive"])) if on)
        extra = ""
        if n["value"] is not None:
            extra += " value=%g [%g..%g step %g]" % n["value"]
        if n["actions"]:
            extra += " actions=" + ",".join(n["actions"])
        if n["labelled_by"]:
            extra += " labelled-by=" + ",".join(n["labelled_by"])
        print("%s%s %r (%s) %s%s" % ("  " * n["depth"], n["role"], n["name"], flags, n["description"], extra))


def short_name(name):
    """A value chip and a spin box name themselves with their value: "Damping Factor: 40"."""
    return name.split(":")[0].strip()


def control_name(acc):
    """What a reader calls a control: a drop-down list goes by its label, as AT-SPI has it."""
    if acc.getRoleName() == "combo box":
        for relation in acc.getRelationSet():
            if relation.getRelationType() == pyatspi_module().RELATION_LABELLED_BY and relation.getNTargets():
                return relation.getTarget(0).name
    return short_name(acc.name)


def pyatspi_module():
    import pyatspi
    return pyatspi


NUMBER = re.compile(r"-?\d+(?:\.\d+)?")


def check_tree(nodes, kind, problems):
    shown = [n for n in nodes if n["showing"]]
    for n in shown:
        if not n["name"].strip():
            problems.append("a shown %s has no name (depth %d)" % (n["role"], n["depth"]))
        if n["role"] in ("filler", "unknown") and n["focusable"]:
            problems.append("focusable %r has role %s" % (n["name"], n["role"]))
    frames = [n for n in nodes if n["depth"] == 1]
    if not frames or frames[0]["role"] != "frame":
        problems.append("the window's role is %s, not frame" % (frames[0]["role"] if frames else "missing"))

    # Labels of selectable text take focus by the mouse only.
    focusable = [n for n in shown if n["focusable"] and n["sensitive"] and n["role"] != "label" and not n["in_combo"]]
    for n in focusable:
        if n["role"] in ("filler", "panel", "unknown", "page tab"):
            problems.append("focusable %r is a %s" % (n["name"], n["role"]))
        if n["role"] == "combo box":
            if not n["labelled_by"]:
                problems.append("combo box %r has no label tied to it" % n["name"])
        elif n["role"] == "link" or n["name"] in ("Parameter guide", "How to use the tool", "Project page"):
            if n["role"] != "link" or not n["actions"]:
                problems.append("%r is a %s with actions %s, not a link" % (n["name"], n["role"], n["actions"]))
    for n in shown:
        if n["focused"] and not n["focusable"]:
            problems.append("%s %r reports focus but takes none" % (n["role"], n["name"]))

    # Value controls: the number a reader hears is the number on the screen.
    for n in shown:
        if n["value"] is None or n["role"] not in ("slider", "spin button"):
            continue
        value, low, high, step = n["value"]
        if not (low <= value <= high) or step <= 0 or high <= low:
            problems.append("%s %r: value %g, range %g..%g, step %g" % (n["role"], n["name"], value, low, high, step))
        text = shown_text(n, nodes)
        numbers = [float(x) for x in NUMBER.findall(text)]
        if numbers:
            if abs(numbers[-1] - value) > 0.051:
                problems.append("%s %r says %g where the screen shows %r" % (n["role"], n["name"], value, text))
        elif short_name(n["name"]) == "Sensitivity":
            if text.split(":")[-1].strip() not in n["name"]:
                problems.append("Sensitivity's name %r lacks the shown %r" % (n["name"], text))
        else:
            problems.append("%s %r: no shown number in %r" % (n["role"], n["name"], text))
    # The chips' hints give the range their bar takes now.
    for n in shown:
        hint = re.search(r"from (-?\d+) to (-?\d+)", n["description"])
        if not hint or not n["actions"] or n["role"] == "slider":
            continue
        bars = [b for b in shown if b["role"] == "slider" and short_name(b["name"]) == short_name(n["name"])]
        for b in bars:
            _, low, high, _ = b["value"]
            if (float(hint.group(1)), float(hint.group(2))) != (low, high):
                problems.append("%r hints %s-%s, its bar takes %g-%g" % (n["name"], hint.group(1), hint.group(2),
                                                                          low, high))
    return focusable


def shown_text(n, nodes):
    """What the screen shows of a value control: a spin box's own text, a slider's caption."""
    if n["role"] == "spin button":
        try:
            t = n["acc"].queryText()
            return t.getText(0, -1)
        except NotImplementedError:
            return ""
    return n["description"]


def focused(candidates, pyatspi):
    """The shown nodes among candidates that report focus now."""
    found = []
    for acc in candidates:
        acc.clearCache()
        st = acc.getState()
        if st.contains(pyatspi.STATE_FOCUSED) and st.contains(pyatspi.STATE_SHOWING):
            found.append(acc)
    return found


def check_tab_cycle(nodes, pyatspi, window, kind, focusable, problems):
    # Any node but the frame may claim focus: one that should not is a fault too.
    candidates = [n["acc"] for n in nodes if n["depth"] > 1]
    names = {control_name(n["acc"]) for n in focusable}
    expected = [name for name in TAB_CYCLE[kind] if name in names]
    seen = set()
    for name in [control_name(n["acc"]) for n in focusable]:
        if name not in TAB_CYCLE[kind] and name not in seen:
            problems.append("focusable %r is not in the expected reading order" % name)
        seen.add(name)

    def one_focus():  # one control holds focus at a time
        f = focused(candidates, pyatspi)
        return f[0] if len(f) == 1 else None

    first = wait_for("one focused control at start", one_focus, timeout=10)
    if control_name(first) != START:
        problems.append("focus starts on %r, not %r" % (first.name, START))
    if START in expected:
        at = expected.index(START)
        expected = expected[at:] + expected[:at]
    cycle = [control_name(first)]
    current = first
    for _ in range(len(expected) + 3):
        subprocess.run(["xdotool", "key", "--window", window, "Tab"], check=True)
        previous = current
        current = poll(lambda: (lambda f: f if f is not None and f != previous else None)(one_focus()), 5)
        if current is None:
            problems.append("Tab stays on %r after %s" % (previous.name, cycle))
            return
        if current == first:
            break
        cycle.append(control_name(current))
    else:
        problems.append("Tab did not come back to %r: %s" % (first.name, cycle))
    if cycle != expected:
        problems.append("Tab cycle\n    %s\n  expected\n    %s" % (cycle, expected))


def listen_idle(pyatspi, pid):
    from gi.repository import GLib
    events = []

    def on_event(event):
        try:
            if event.host_application and event.host_application.get_process_id() == pid:
                events.append("%s on %s %r" % (event.type, event.source.getRoleName(), event.source.name))
        except Exception:  # a source gone meanwhile is no idle event of ours
            pass

    types = ["object:property-change", "object:state-changed", "object:text-changed", "object:children-changed"]
    pyatspi.Registry.registerEventListener(on_event, *types)
    GLib.timeout_add(int(IDLE_SECONDS * 1000), lambda: pyatspi.Registry.stop() or False)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_event, *types)
    return events


def main():
    program, kind = sys.argv[1], sys.argv[2]
    dumping = "--dump" in sys.argv
    helpers = start_accessibility_bus()
    import pyatspi

    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1")
    env.pop("QT_QPA_PLATFORM", None)
    log = open(os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "program.log"), "w+")
    proc = subprocess.Popen([program, "--simulate", kind, "--verbose"], env=env, stderr=log)
    try:
        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == proc.pid and app.childCount > 0:
                        return app
                except Exception:
                    pass
            if proc.poll() is not None:
                fail("the program ended with status %d" % proc.returncode)
            return None

        app = wait_for("the window on the accessibility bus", application)

        def ready():
            app.clearCache()
            nodes = walk(app, pyatspi)
            names = [n["name"] for n in nodes if n["showing"]]
            sliders = [n for n in nodes if n["showing"] and n["sensitive"] and n["role"] == "slider"]
            return all(any(re.match(want, name) for name in names) if want != "slider" else sliders
                       for want in READY[kind])

        wait_for("the servo of kind %s on screen" % kind, ready)
        window = wait_for("the window's X id", lambda: subprocess.run(
            ["xdotool", "search", "--pid", str(proc.pid), "--name", "Program Software"],
            capture_output=True, text=True).stdout.split()[:1])[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        app.clearCache()
        nodes = walk(app, pyatspi)
        # The window taking focus is an event too: the idle time starts once focus is in place.
        wait_for("focus in the window", lambda: focused([n["acc"] for n in nodes if n["depth"] > 1], pyatspi))

        events = listen_idle(pyatspi, proc.pid)
        app.clearCache()
        nodes = walk(app, pyatspi)
        if dumping:
            dump(nodes)
        problems = ["while idle: " + e for e in events[:10]]
        focusable = check_tree(nodes, kind, problems)
        check_tab_cycle(nodes, pyatspi, window, kind, focusable, problems)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
        for helper in helpers:
            helper.terminate()
        log.seek(0)
        output = log.read()
    if problems:
        print(output)
        for p in problems:
            print("FAIL: " + p)
        sys.exit(1)
    print("kind %s: %d shown nodes, %d focusable controls, Tab cycle in reading order, quiet while idle"
          % (kind, sum(n["showing"] for n in nodes), len(focusable)))


if __name__ == "__main__":
    main()
