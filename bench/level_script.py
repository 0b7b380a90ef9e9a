"""Input-script lines for the benchmark runs: a new player's consent, and a level's solution
(its template's meta.solution, reference pixels from the centre, y up) drawn as one stroke in
screen pixels of 720 x 1280."""
import json


def solution(template_path):
    def find(o):
        if isinstance(o, dict):
            if "solution" in o:
                return o["solution"]
            o = list(o.values())
        if isinstance(o, list):
            for x in o:
                r = find(x)
                if r is not None:
                    return r
    with open(template_path) as f:
        return find(json.load(f))


def accept_consent():
    # The consent panel's accept button, pressed and released.
    return ["1.0 down 510 780", "1.05 up 510 780"]


def stroke(t, points):
    return f"{t:.2f} touch 0 drag 1.0 " + " ".join(f"{x + 360:.1f} {640 - y:.1f}" for x, y in points)


def win_levels(folder, levels, period, start=2.5):
    """Lines that win levels 1 to `levels` one after another, `period` seconds a level from
    `start`: each solution drawn, then an interstitial closed, the rate prompt closed, the win
    dialog's next button pressed, and an interstitial shown on leaving closed."""
    import os
    lines = []
    for n in range(1, levels + 1):
        t = start + (n - 1) * period
        lines.append(stroke(t, solution(os.path.join(folder, f"Level_{n}.json"))))
        lines += [f"{t + 6.3:.2f} down 640 80",    # the close button of an interstitial shown
                  f"{t + 6.35:.2f} up 640 80",     # with the dialog (else the dialog's ribbon)
                  f"{t + 6.5:.2f} down 617 373",   # the rate prompt's close button (else the
                  f"{t + 6.55:.2f} up 617 373",    # board)
                  f"{t + 7.3:.2f} down 470 935",   # the win dialog's next button
                  f"{t + 7.35:.2f} up 470 935",
                  f"{t + 11.0:.2f} down 640 80",   # an interstitial's shown on leaving (else
                  f"{t + 11.05:.2f} up 640 80"]    # the level's restart button)
    return lines


def scribble(t, seconds, pixels_a_frame=8.0, fps=60):
    """A finger scribbling over the board for `seconds` from `t`: a Lissajous figure in screen
    pixels of 720 x 1280, run at `pixels_a_frame` (more than the 3.84 pixels, 0.03 world units,
    after which the game adds a point: one point a frame)."""
    import math
    curve = lambda u: (360 + 230 * math.sin(3 * u), 580 + 260 * math.sin(4 * u + 0.5))
    length = seconds * fps * pixels_a_frame
    points, travelled, u = [curve(0)], 0.0, 0.0
    while travelled < length:
        u += 0.002
        x, y = curve(u)
        travelled += math.hypot(x - points[-1][0], y - points[-1][1])
        points.append((x, y))
    return f"{t:.2f} touch 0 drag {seconds:.2f} " + " ".join(f"{x:.1f} {y:.1f}" for x, y in points)


def hold_still(t, seconds, x=360, y=580):
    """A finger put down at x y from `t` and held still for `seconds`."""
    return f"{t:.2f} touch 0 drag {seconds:.2f} {x} {y} {x} {y}"
