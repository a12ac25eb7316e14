#!/usr/bin/env python3
"""Writes the campaign's level files (Content/root/vard/levels_normal and levels_hardcore).

Each level is described below by its map graph (points and curved links), its build spots (placed beside
the roads by link, position along the link and side) and its waves (groups of units). Run it after editing:

    python3 Content/Levels/levels.py

The output is plain XML as the game reads it; the content generator draws the battlefield pictures from it.
"""
import math
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "root", "vard")


def curve(s, a, e, t):
    u = 1 - t
    return (u * u * s[0] + 2 * t * u * a[0] + t * t * e[0], u * u * s[1] + 2 * t * u * a[1] + t * t * e[1])


def normal(s, a, e, t):
    p = curve(s, a, e, t)
    if t + 0.01 >= 1:
        q = curve(s, a, e, 0.98)
        d = (-(q[0] - p[0]), -(q[1] - p[1]))
    else:
        q = curve(s, a, e, t + 0.01)
        d = (q[0] - p[0], q[1] - p[1])
    n = math.hypot(*d) or 1
    return (-d[1] / n, d[0] / n)


class Level:
    def __init__(self, name, budget, common_timeout=0):
        self.name = name
        self.budget = budget
        self.common = common_timeout
        self.points = []  # (id, x, y, props)
        self.links = []  # (sid, eid, ax, ay)
        self.spots = []  # (x, y, props)
        self.waves = []

    def point(self, pid, x, y, **props):
        self.points.append((pid, x, y, props))

    def link(self, s, e, ax, ay):
        self.links.append((s, e, ax, ay))

    def _pt(self, pid):
        for p in self.points:
            if p[0] == pid:
                return (p[1], p[2])
        raise KeyError(pid)

    def road(self):
        out = []
        for s, e, ax, ay in self.links:
            S, E = self._pt(s), self._pt(e)
            for i in range(101):
                out.append(curve(S, (ax, ay), E, i / 100))
        return out

    def spot(self, link, t, side, dist=72, **props):
        s, e, ax, ay = self.links[link]
        S, E = self._pt(s), self._pt(e)
        p = curve(S, (ax, ay), E, t)
        n = normal(S, (ax, ay), E, t)
        x, y = p[0] + side * dist * n[0], p[1] + side * dist * n[1]
        self.spots.append((round(x), round(y), props, (link, t, side)))

    def wave(self, groups, timeout=8, spawn=None, award=20, linked=None, scale=None):
        self.waves.append((groups, timeout, spawn, award, linked, scale))

    def check(self):
        road = self.road()
        problems = []
        for i, (x, y, props, where) in enumerate(self.spots):
            near = min(math.hypot(x - rx, y - ry) for rx, ry in road)
            if near < 52:
                problems.append("spot %d %s at (%d, %d) is %.0f px from a road" % (i, where, x, y, near))
            if not (40 <= x <= 984 and 100 <= y <= 700):
                problems.append("spot %d %s at (%d, %d) is off the field" % (i, where, x, y))
            for j in range(i):
                ox, oy = self.spots[j][0], self.spots[j][1]
                if math.hypot(x - ox, y - oy) < 70:
                    problems.append("spots %d and %d overlap" % (j, i))
        return problems

    def xml(self):
        out = ['<?xml version="1.0" encoding="UTF-8"?>', "<map>"]
        out.append("  <li>./art/vard/data/levels/%s</li>" % self.name)
        out.append("  <budget>%d</budget>" % self.budget)
        out.append("  <points>")
        for pid, x, y, props in self.points:
            inner = "".join("<%s>%s</%s>" % (k, v, k) for k, v in props.items())
            out.append('    <p id="%d" x="%g" y="%g">%s</p>' % (pid, x, y, inner) if inner else
                       '    <p id="%d" x="%g" y="%g"/>' % (pid, x, y))
        out.append("  </points>")
        out.append("  <links>")
        for s, e, ax, ay in self.links:
            out.append('    <l sid="%d" eid="%d" anchor_x="%g" anchor_y="%g"/>' % (s, e, ax, ay))
        out.append("  </links>")
        out.append("  <spots>")
        for x, y, props, _ in self.spots:
            values = {"type": 0, "radius_mult": 1, "damage_mult": 1, "income_mult": 1}
            values.update(props)
            inner = "".join('<p name="%s" value="%g"/>' % (k, v) for k, v in values.items())
            out.append('    <spot x="%d" y="%d">%s</spot>' % (x, y, inner))
        out.append("  </spots>")
        out.append('  <waves timeout="%g">' % self.common)
        first_spawn = next(p[0] for p in self.points if p[3].get("spawn") == 1)
        for groups, timeout, spawn, award, linked, scale in self.waves:
            attrs = 'timeout="%d" spawn="%d" wipeAward="%d"' % (timeout, first_spawn if spawn is None else spawn, award)
            if linked is not None:
                attrs += ' linked="%d"' % linked
            if scale is not None:
                attrs += ' scale="%g"' % scale
            out.append("    <wave %s>" % attrs)
            for uid, upgrade, count, gap, start, lanes in expand(groups):
                for k in range(count):
                    x = round((start + k * gap) * 45)
                    y = LANES[lanes[k % len(lanes)]]
                    out.append('      <u id="%d" upgrade="%d" x="%d" y="%d"/>' % (uid, upgrade, x, y))
            out.append("    </wave>")
        out.append("  </waves>")
        out.append("</map>")
        return "\n".join(out) + "\n"


# Lane names: the unit's y value (lane offset (-y - 65) / 65 * 20 pixels).
LANES = {"c": -65, "l": 0, "r": -130, "ll": 32, "rr": -162}


def expand(groups):
    """Groups: (unit id, upgrade, count, seconds apart, start second, lanes)."""
    out = []
    for g in groups:
        uid, upgrade, count, gap = g[:4]
        start = g[4] if len(g) > 4 else 0
        lanes = g[5] if len(g) > 5 else ["c", "l", "r"]
        out.append((uid, upgrade, count, gap, start, lanes))
    return out


def G(uid, count, gap, start=0, upgrade=1, lanes=None):
    return (uid, upgrade, count, gap, start, lanes or ["c", "l", "r"])


LEVELS = {}


def level(mode, episode, number):
    def register(fn):
        LEVELS[(mode, episode, number)] = fn
        return fn
    return register


# ---- map graphs ---------------------------------------------------------------------------------------------
# Each returns a Level with points, links and spots; the waves are added by the level below.

def bend(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 200, spawn=1)
    L.point(1, 400, 250)
    L.point(2, 620, 560)
    L.point(3, 1054, 470, goal=1)
    L.link(0, 1, 200, 110)
    L.link(1, 2, 600, 300)
    L.link(2, 3, 860, 660)
    for link, t, side in [(0, 0.55, 1), (0, 0.85, -1), (1, 0.3, -1), (1, 0.55, 1), (1, 0.8, -1), (2, 0.3, -1),
                          (2, 0.6, 1), (2, 0.75, -1), (0, 0.3, 1)]:
        L.spot(link, t, side)
    return L


def scurve(name, budget):
    L = Level(name, budget, 2)
    L.point(0, 220, -30, spawn=1)
    L.point(1, 300, 420)
    L.point(2, 700, 380)
    L.point(3, 1054, 260, goal=1)
    L.link(0, 1, 60, 200)
    L.link(1, 2, 500, 660)
    L.link(2, 3, 900, 80)
    for link, t, side in [(0, 0.5, -1), (0, 0.8, 1), (1, 0.25, 1), (1, 0.5, -1), (1, 0.75, 1), (2, 0.3, -1),
                          (2, 0.5, 1), (2, 0.7, -1), (1, 0.5, 1)]:
        L.spot(link, t, side)
    return L


def merge(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 180, spawn=1)
    L.point(1, -30, 600, spawn=1)
    L.point(2, 420, 400)
    L.point(3, 760, 330)
    L.point(4, 1054, 420, goal=1)
    L.link(0, 2, 250, 150)
    L.link(1, 2, 250, 640)
    L.link(2, 3, 600, 460)
    L.link(3, 4, 900, 200)
    for link, t, side in [(0, 0.6, 1), (1, 0.6, -1), (2, 0.1, 1), (2, 0.5, -1), (2, 0.7, 1), (3, 0.3, 1),
                          (3, 0.6, -1), (0, 0.75, -1), (1, 0.75, 1)]:
        L.spot(link, t, side)
    return L


def diamond(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 384, spawn=1)
    L.point(1, 230, 384)
    L.point(2, 560, 190)
    L.point(3, 560, 590)
    L.point(4, 840, 384)
    L.point(5, 1054, 384, goal=1)
    L.point(6, 420, 798, spawn=1)
    L.link(0, 1, 100, 384)
    L.link(1, 2, 300, 200)
    L.link(1, 3, 300, 580)
    L.link(2, 4, 800, 180)
    L.link(3, 4, 800, 600)
    L.link(4, 5, 950, 384)
    L.link(6, 3, 440, 680)
    for link, t, side in [(1, 0.5, -1), (2, 0.5, 1), (1, 0.7, 1), (3, 0.4, 1), (4, 0.4, -1), (3, 0.8, -1),
                          (4, 0.5, 1), (6, 0.8, 1), (0, 0.5, -1), (2, 0.5, -1)]:
        L.spot(link, t, side)
    return L


def zigzag(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 140, spawn=1)
    L.point(1, 820, 190)
    L.point(2, 200, 420)
    L.point(3, 820, 620)
    L.point(4, 1054, 640, goal=1)
    L.link(0, 1, 400, 120)
    L.link(1, 2, 560, 330)
    L.link(2, 3, 420, 560)
    L.link(3, 4, 950, 640)
    for link, t, side in [(0, 0.3, 1), (0, 0.7, 1), (1, 0.3, -1), (1, 0.6, -1), (1, 0.85, 1), (2, 0.3, -1),
                          (2, 0.6, -1), (2, 0.8, 1), (3, 0.5, -1)]:
        L.spot(link, t, side)
    return L


def three(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 384, spawn=1)
    L.point(1, 360, -30, spawn=1)
    L.point(2, 360, 798, spawn=1)
    L.point(3, 460, 384)
    L.point(4, 1054, 384, goal=1)
    L.link(0, 3, 200, 300)
    L.link(1, 3, 480, 180)
    L.link(2, 3, 250, 600)
    L.link(3, 4, 750, 520)
    for link, t, side in [(3, 0.2, 1), (3, 0.45, -1), (3, 0.7, 1), (3, 0.85, -1), (0, 0.6, 1), (1, 0.6, -1),
                          (2, 0.6, 1), (0, 0.6, -1), (3, 0.3, -1)]:
        L.spot(link, t, side)
    return L


def spiral(name, budget):
    L = Level(name, budget, 2)
    L.point(0, 1054, 150, spawn=1)
    L.point(1, 150, 200)
    L.point(2, 250, 620)
    L.point(3, 820, 560)
    L.point(4, 560, 380, goal=1)
    L.link(0, 1, 600, 90)
    L.link(1, 2, 60, 420)
    L.link(2, 3, 540, 720)
    L.link(3, 4, 840, 380)
    for link, t, side in [(0, 0.3, -1), (0, 0.6, -1), (1, 0.4, -1), (1, 0.7, -1), (2, 0.3, -1), (2, 0.6, -1),
                          (3, 0.5, -1), (1, 0.5, 1), (3, 0.3, 1)]:
        L.spot(link, t, side)
    return L


def twin(name, budget):
    L = Level(name, budget, 2)
    L.point(0, -30, 250, spawn=1)
    L.point(1, 600, -30, spawn=1)
    L.point(2, 430, 450)
    L.point(3, 780, 360)
    L.point(4, 1054, 560, goal=1)
    L.link(0, 2, 220, 520)
    L.link(1, 3, 560, 250)
    L.link(2, 4, 760, 680)
    L.link(3, 4, 1000, 330)
    L.link(2, 3, 600, 420)
    for link, t, side in [(0, 0.5, -1), (0, 0.8, 1), (1, 0.5, 1), (1, 0.5, -1), (2, 0.4, 1), (2, 0.6, -1),
                          (3, 0.4, -1), (3, 0.5, 1), (0, 0.3, 1)]:
        L.spot(link, t, side)
    return L


# ---- the campaign ---------------------------------------------------------------------------------------------
# Unit ids: 1 grunt (tiers by upgrade 2, 3), 2 wolf rider, 3 wyvern (flies straight), 13 wagon (drops 11),
# 4 ogre, 6 mender (heals), 5 shaman (portals of 0), 7 troll (regenerates), 8 drummer (haste), 12 stalker
# (invisible), 9 veil priest (hides others), 14 hexer (blocks towers), 10 drake (flies), 15 rust caller
# (slows towers), 16 bloater (explodes), 17 ice golem, 18 stone golem, 19 bog crawler (poison immune),
# 20 wraith (fire only), 21 necromancer (raises 39), 36 knight, 37 colossus, 38 storm wyvern (hardcore).

# Balance: (share of each wave's units kept, extra start coins), found with `ostvarren-tool sim --bot`.
TUNING = {
    "level_01_03": (0.85, 40), "level_01_04": (0.7, 80), "level_01_05": (0.85, 40), "level_01_06": (0.7, 80),
    "level_02_01": (0.6, 200), "level_02_02": (0.7, 80), "level_02_03": (0.6, 120), "level_02_04": (0.7, 80),
    "level_02_05": (0.45, 220), "level_02_06": (0.55, 140),
    "level_03_01": (0.55, 140), "level_03_02": (0.6, 120), "level_03_03": (0.4, 240), "level_03_04": (0.6, 120),
    "level_03_05": (0.5, 160), "level_03_06": (0.55, 160),
}


def waves_from(L, rows, gap_scale=1.0, timeout=9, spawns=None, count_scale=1.0, award=10):
    """rows: one list of groups per wave; `spawns` cycles the spawn point ids of the waves; `count_scale`
    thins every group (at least one unit stays)."""
    thin, extra = TUNING.get(L.name, (1.0, 0))
    count_scale *= thin
    L.budget += extra
    for i, groups in enumerate(rows):
        spawn = spawns[i % len(spawns)] if spawns else None
        scaled = [(g[0], g[1], max(1, round(g[2] * count_scale)), g[3] * gap_scale) + tuple(g[4:]) for g in groups]
        L.wave(scaled, timeout=timeout if i else 12, spawn=spawn, award=award + 5 * i)


def campaign():
    out = {}
    # Episode 1: the first roads.
    L = bend("level_01_01", 220)
    waves_from(L, [[G(1, 5, 2.0)], [G(1, 7, 1.6)], [G(1, 9, 1.4)], [G(1, 6, 1.4), G(1, 2, 2, 9, upgrade=2)],
                   [G(1, 10, 1.1)], [G(1, 8, 1.2), G(1, 4, 1.5, 10, upgrade=2)]])
    out[(1, 0, 0)] = L
    L = scurve("level_01_02", 240)
    waves_from(L, [[G(1, 8, 1.5)], [G(2, 6, 1.5)], [G(1, 8, 1.2), G(2, 4, 1.0, 10)], [G(1, 6, 1.2, upgrade=2)],
                   [G(2, 10, 0.9)], [G(1, 10, 1.0), G(2, 6, 1.0, 11)], [G(1, 6, 1.4, upgrade=2), G(2, 6, 0.8, 9, upgrade=2)]])
    out[(1, 0, 1)] = L
    L = merge("level_01_03", 260)
    waves_from(L, [[G(1, 8, 1.4)], [G(3, 5, 2.0)], [G(1, 8, 1.2), G(2, 6, 1.0, 9)], [G(3, 7, 1.6)],
                   [G(1, 8, 1.1, upgrade=2)], [G(2, 8, 0.8), G(3, 5, 1.6, 6)], [G(1, 10, 1.0, upgrade=2), G(3, 6, 1.5, 8)]],
               spawns=[0, 1])
    out[(1, 0, 2)] = L
    L = diamond("level_01_04", 300)
    L.spots[6] = L.spots[6][:2] + ({"type": 1, "cost_gold": 60},) + L.spots[6][3:]
    waves_from(L, [[G(1, 10, 1.2)], [G(13, 3, 4.0)], [G(2, 10, 0.9)], [G(13, 4, 3.0), G(1, 6, 1.2, 4)],
                   [G(3, 8, 1.4)], [G(1, 10, 1.0, upgrade=2)], [G(13, 5, 2.5), G(2, 8, 0.8, 5, upgrade=2)],
                   [G(1, 12, 0.9, upgrade=2), G(3, 6, 1.4, 6, upgrade=2)]], spawns=[0, 0, 6])
    out[(1, 0, 3)] = L
    L = zigzag("level_01_05", 320)
    waves_from(L, [[G(1, 10, 1.2)], [G(4, 3, 4.0)], [G(1, 8, 1.2), G(6, 2, 4, 3)], [G(2, 10, 0.8, upgrade=2)],
                   [G(4, 4, 3.0), G(6, 2, 4, 2)], [G(3, 8, 1.2, upgrade=2)], [G(1, 12, 0.9, upgrade=2), G(6, 3, 3, 4)],
                   [G(4, 5, 2.5), G(13, 3, 3.0, 5)], [G(4, 3, 3, upgrade=2), G(1, 10, 0.9, 2, upgrade=3)]])
    out[(1, 0, 4)] = L
    L = three("level_01_06", 360)
    waves_from(L, [[G(1, 12, 1.0)], [G(2, 12, 0.8)], [G(3, 10, 1.2)], [G(4, 5, 2.5), G(6, 3, 3, 3)],
                   [G(13, 5, 2.5)], [G(1, 14, 0.8, upgrade=2)], [G(3, 8, 1.2, upgrade=2), G(2, 10, 0.8, 3, upgrade=2)],
                   [G(4, 5, 2.5, upgrade=2), G(6, 4, 2.5, 2)], [G(1, 14, 0.7, upgrade=3), G(3, 6, 1.5, 4, upgrade=3)]],
               spawns=[0, 1, 2])
    out[(1, 0, 5)] = L

    # Episode 2: auras and magic.
    L = twin("level_02_01", 360)
    waves_from(L, [[G(1, 12, 1.0, upgrade=2)], [G(5, 3, 4.0)], [G(2, 10, 0.8, upgrade=2), G(5, 2, 4, 5)],
                   [G(4, 4, 3.0), G(5, 3, 3, 2)], [G(3, 8, 1.2, upgrade=2)], [G(5, 5, 2.5), G(1, 10, 1.0, 3, upgrade=3)],
                   [G(4, 5, 2.5, upgrade=2), G(5, 4, 2.5, 4)]], spawns=[0, 1])
    out[(1, 1, 0)] = L
    L = spiral("level_02_02", 380)
    waves_from(L, [[G(1, 12, 1.0, upgrade=2)], [G(7, 3, 4.0)], [G(2, 12, 0.8, upgrade=2)], [G(7, 4, 3.0), G(6, 2, 4, 3)],
                   [G(5, 4, 3.0), G(1, 8, 1.0, 2, upgrade=3)], [G(3, 10, 1.2, upgrade=2)], [G(7, 6, 2.5), G(6, 3, 3, 4)],
                   [G(4, 6, 2.0, upgrade=2), G(7, 3, 3, 5)]])
    out[(1, 1, 1)] = L
    L = bend("level_02_03", 400)
    waves_from(L, [[G(8, 2, 4.0), G(1, 10, 1.0, 1, upgrade=2)], [G(12, 6, 1.5)], [G(2, 12, 0.8, upgrade=2), G(8, 2, 4, 2)],
                   [G(12, 8, 1.2), G(7, 2, 4, 3)], [G(3, 10, 1.2, upgrade=2)], [G(8, 3, 3.0), G(4, 5, 2.5, 2, upgrade=2)],
                   [G(12, 10, 1.0), G(5, 3, 3, 4)], [G(7, 5, 2.5), G(8, 3, 3, 2), G(2, 10, 0.7, 6, upgrade=2)]])
    out[(1, 1, 2)] = L
    L = zigzag("level_02_04", 420)
    waves_from(L, [[G(9, 2, 4.0), G(1, 10, 1.0, 1, upgrade=2)], [G(12, 8, 1.2)], [G(9, 3, 3.0), G(2, 10, 0.8, 2, upgrade=2)],
                   [G(7, 5, 2.5), G(6, 3, 3, 2)], [G(3, 12, 1.0, upgrade=2)], [G(9, 4, 3.0), G(4, 5, 2.5, 2, upgrade=2)],
                   [G(5, 4, 3.0), G(12, 10, 1.0, 3)], [G(7, 6, 2.0), G(9, 3, 3, 3), G(1, 12, 0.8, 5, upgrade=3)]])
    out[(1, 1, 3)] = L
    L = diamond("level_02_05", 440)
    L.spots[7] = L.spots[7][:2] + ({"type": 1, "cost_gold": 80, "damage_mult": 6},) + L.spots[7][3:]
    waves_from(L, [[G(1, 12, 1.0, upgrade=3)], [G(10, 4, 3.0)], [G(14, 2, 5.0), G(2, 12, 0.8, 2, upgrade=2)],
                   [G(10, 5, 2.5), G(3, 8, 1.2, 2, upgrade=3)], [G(14, 3, 4.0), G(7, 4, 3, 3)], [G(12, 10, 1.0), G(9, 3, 3, 2)],
                   [G(10, 6, 2.0, upgrade=2)], [G(4, 6, 2.0, upgrade=2), G(14, 3, 4, 3), G(10, 4, 3, 6)]], spawns=[0, 6])
    out[(1, 1, 4)] = L
    L = three("level_02_06", 480)
    waves_from(L, [[G(7, 5, 2.0)], [G(10, 6, 2.0)], [G(12, 12, 0.9), G(9, 3, 3, 2)], [G(5, 5, 2.5), G(8, 3, 3, 2)],
                   [G(4, 8, 1.8, upgrade=2)], [G(14, 4, 3.0), G(1, 16, 0.7, 2, upgrade=3)], [G(10, 6, 2.0, upgrade=2), G(3, 10, 1, 3, upgrade=3)],
                   [G(7, 8, 1.8), G(6, 4, 2.5, 3), G(8, 3, 3, 2)], [G(10, 2, 6.0, upgrade=3), G(4, 6, 2.0, 3, upgrade=2)]],
               spawns=[0, 1, 2])
    out[(1, 1, 5)] = L

    # Episode 3: the hard ones.
    L = merge("level_03_01", 480)
    waves_from(L, [[G(1, 14, 0.9, upgrade=3)], [G(15, 3, 4.0), G(2, 10, 0.8, 2, upgrade=2)], [G(7, 6, 2.0)],
                   [G(15, 4, 3.0), G(4, 5, 2.5, 2, upgrade=2)], [G(10, 6, 2.0, upgrade=2)], [G(12, 12, 0.9), G(15, 3, 3, 3)],
                   [G(5, 5, 2.5), G(7, 5, 2.5, 3)], [G(4, 8, 1.8, upgrade=2), G(15, 4, 3, 4)]], spawns=[0, 1])
    out[(1, 2, 0)] = L
    L = scurve("level_03_02", 500)
    waves_from(L, [[G(16, 4, 3.0)], [G(1, 14, 0.9, upgrade=3), G(16, 3, 3, 2)], [G(7, 6, 2.0), G(16, 3, 3, 2)],
                   [G(10, 6, 2.0, upgrade=2)], [G(16, 6, 2.0), G(2, 12, 0.7, 2, upgrade=2)], [G(15, 4, 3.0), G(4, 6, 2.0, 2, upgrade=2)],
                   [G(16, 8, 1.6), G(12, 10, 0.9, 3)], [G(7, 8, 1.8), G(16, 5, 2.5, 3), G(10, 3, 3, 5, upgrade=2)]])
    out[(1, 2, 1)] = L
    L = twin("level_03_03", 520)
    waves_from(L, [[G(17, 3, 4.0)], [G(18, 3, 4.0)], [G(1, 16, 0.8, upgrade=3), G(17, 2, 4, 3)],
                   [G(18, 4, 3.0), G(6, 3, 3, 2)], [G(10, 6, 2.0, upgrade=2)], [G(17, 4, 3.0), G(18, 4, 3, 2)],
                   [G(7, 8, 1.8), G(15, 3, 3, 3)], [G(17, 5, 2.5), G(18, 5, 2.5, 2), G(3, 10, 1.0, 4, upgrade=3)]],
               spawns=[0, 1])
    out[(1, 2, 2)] = L
    L = spiral("level_03_04", 520)
    waves_from(L, [[G(19, 6, 2.0)], [G(1, 16, 0.8, upgrade=3)], [G(19, 8, 1.6), G(7, 3, 3, 3)], [G(10, 6, 2.0, upgrade=2)],
                   [G(19, 10, 1.4), G(14, 3, 4, 3)], [G(17, 4, 3.0), G(19, 6, 1.6, 3)], [G(5, 6, 2.0), G(12, 12, 0.9, 3)],
                   [G(19, 12, 1.2), G(4, 6, 2.0, 3, upgrade=2), G(10, 3, 3, 6, upgrade=2)]])
    out[(1, 2, 3)] = L
    L = three("level_03_05", 560)
    waves_from(L, [[G(20, 5, 2.0)], [G(1, 16, 0.8, upgrade=3)], [G(20, 8, 1.5), G(2, 10, 0.8, 3, upgrade=2)],
                   [G(10, 6, 2.0, upgrade=2)], [G(20, 10, 1.3), G(16, 4, 3, 3)], [G(7, 8, 1.8), G(20, 5, 2, 4)],
                   [G(18, 5, 2.5), G(20, 8, 1.5, 3)], [G(20, 12, 1.0), G(15, 4, 3, 3), G(10, 4, 3, 6, upgrade=2)]],
               spawns=[0, 1, 2])
    out[(1, 2, 4)] = L
    L = zigzag("level_03_06", 600)
    waves_from(L, [[G(21, 2, 5.0), G(1, 12, 0.9, 1, upgrade=3)], [G(20, 8, 1.5)], [G(21, 3, 4.0), G(2, 12, 0.7, 2, upgrade=2)],
                   [G(17, 4, 3.0), G(19, 6, 1.6, 3)], [G(10, 8, 1.8, upgrade=2)], [G(21, 4, 3.0), G(7, 6, 2, 2)],
                   [G(16, 6, 2.0), G(15, 4, 3, 3)], [G(4, 8, 1.8, upgrade=2), G(21, 4, 3, 3), G(12, 10, 0.9, 5)],
                   [G(10, 3, 6.0, upgrade=3), G(18, 5, 2.5, 3), G(21, 4, 3, 6)]])
    out[(1, 2, 5)] = L

    # Hardcore: one life, every tower; the strong units.
    for e, (maker1, maker2) in enumerate([(twin, spiral), (three, diamond), (merge, zigzag)]):
        L = maker1("hc_%02d_01" % (e + 1), 500 + 150 * e)
        waves_from(L, [[G(1, 10, 1.2, upgrade=2 + min(e, 1))], [G(36, 2 + e, 4.0)], [G(38, 2 + e, 4.0)],
                       [G(2, 12, 0.8, upgrade=2), G(36, 2, 4, 3)], [G(37, 1 + e, 6.0), G(6, 2, 4, 2)],
                       [G(38, 3 + e, 3.0), G(36, 3, 3, 3)]], timeout=12, spawns=L_spawns(L))
        out[(3, e, 0)] = L
        L = maker2("hc_%02d_02" % (e + 1), 560 + 150 * e)
        waves_from(L, [[G(36, 3, 3.0)], [G(38, 3 + e, 3.0)], [G(37, 2, 6.0), G(7, 3, 3, 2)],
                       [G(36, 4 + e, 2.5), G(9, 2, 4, 2)], [G(38, 4, 3.0), G(10, 3, 3, 3, upgrade=2)],
                       [G(37, 2 + e, 5.0), G(36, 4, 3, 3), G(38, 3, 3, 5)]], timeout=12, spawns=L_spawns(L))
        out[(3, e, 1)] = L
    return out


def L_spawns(L):
    return [p[0] for p in L.points if p[3].get("spawn") == 1]


def main():
    ok = True
    for (mode, episode, number), L in sorted(campaign().items()):
        folder = "levels_hardcore" if mode == 3 else "levels_normal"
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
        for problem in L.check():
            print("%s: %s" % (L.name, problem))
            ok = False
        path = os.path.join(ROOT, folder, "level_%02d_%02d.xml" % (episode + 1, number + 1))
        with open(path, "w") as f:
            f.write(L.xml())
    return 0 if ok else 1


if __name__ == "__main__":
    raise SystemExit(main())
