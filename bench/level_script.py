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
