#!/usr/bin/python3
"""Writes expected.txt: PROJ's coordinates for a few points of every EPSG projected coordinate system
of the geometry library's table whose method has a PROJ init string.

For each such system, a 2 x 2 grid of points inside its area of use (at a quarter and three quarters
of its extent in longitude and in latitude) is projected by PROJ from the system's own base
geographic system to the system's EPSG definition, so no datum shift enters. The points are rounded
to hundredths of a degree (whole minutes in packed rows, hundredths of a grad in grad rows) and written as the system's description takes them: counted
from the base system's prime meridian, in the angular unit of the table row (decimal degrees, packed
degrees.minutes, or grads). Easting and northing are in the system's linear unit, turned to east and
north where EPSG's axes run the other way (south, west) or in another order.

PROJ 9.1 cannot project polar stereographic variant C from its EPSG definition; its two rows are
computed with the formulas of EPSG Guidance Note 7-2, checked first against the note's example.

Where the table holds a parameter rounded to six decimals, a second pair is written: how far PROJ's
result moves when the table's values are put in place of EPSG's in the same EPSG definition, which
is what the table's rounding alone does.

Run with Debian's python3-pyproj (apt-get install python3-pyproj); the table rows come from PROJ's
database through scripts/tables/gen_epsg_projected.py:

    /usr/bin/python3 tests/data/epsg_projection/make_expected.py
"""
import math
import sys
from pathlib import Path

import pyproj
from pyproj import CRS, Transformer

HERE = Path(__file__).resolve().parent
ROOT = HERE.parents[2]
sys.path.insert(0, str(ROOT / "scripts/tables"))
import gen_epsg_projected as table  # noqa: E402

# Methods for which the project writes no init string; their systems are reported unsupported.
NO_INIT_STRING = {9803, 9808, 9816, 9817, 9824, 9826, 9828, 9831, 9833}
PLAIN = {"east": (0, 1), "west": (0, -1), "north": (1, 1), "south": (1, -1)}


def grid(low, high):
    return [low + (high - low) * f for f in (0.25, 0.75)]


def wrap(degrees):
    return (degrees + 180.0) % 360.0 - 180.0


def as_input(degrees, unit):
    """(value in the row's angular unit, the same in degrees) for a point rounded to the unit's step."""
    if unit == 9105:
        grads = round(degrees / 0.9, 2)
        return grads, grads * 0.9
    if unit != 9110:
        value = round(degrees, 2)
        return value, value
    sign = -1 if degrees < 0 else 1
    whole, rest = divmod(round(abs(degrees) * 60), 60)
    return sign * (whole + rest / 100.0), sign * (whole + rest / 60.0)


def east_north(crs, base, points):
    """PROJ's eastings and northings of (longitude, latitude) points in the base system's units, and
    the largest error in degrees of PROJ's own way back from them."""
    degrees_per_unit = base.axis_info[0].unit_conversion_factor * 180 / math.pi
    directions = [a.direction for a in crs.axis_info]
    roles = [PLAIN.get(d) for d in directions]
    polar = None in roles or roles[0][0] == roles[1][0]
    # Polar axes ("North along 90°E"): PROJ's east-north order is the projection's own.
    t = Transformer.from_crs(base, crs, always_xy=polar)
    lat_first = not polar and base.axis_info[0].direction in ("north", "south")
    out, back = [], 0.0
    for lon, lat in points:
        a, b = t.transform(lat, lon) if lat_first else t.transform(lon, lat)
        u, v = t.transform(a, b, direction="INVERSE")
        blon, blat = (v, u) if lat_first else (u, v)
        back = max(back, abs((blon - lon + 180) % 360 - 180) * degrees_per_unit, abs(blat - lat) * degrees_per_unit)
        if polar:
            out.append((a, b))
            continue
        en = [0.0, 0.0]
        for value, (slot, sign) in zip((a, b), roles):
            en[slot] = sign * value
        out.append(tuple(en))
    return out, back


def polar_stereographic_c(ellipsoid, row, points):
    """Polar stereographic variant C, which PROJ 9.1 cannot take from EPSG, by the formulas of EPSG
    Guidance Note 7-2 (section 3.5.2.3), for (longitude, latitude) points in degrees."""
    params = dict(row[5])
    a, f = ellipsoid.semi_major_metre, 1.0 / ellipsoid.inverse_flattening
    e = math.sqrt(2 * f - f * f)
    phi_f, lam_0 = math.radians(params[8832]), math.radians(params[8833])
    south = phi_f < 0

    def t(phi):
        if south:
            return math.tan(math.pi / 4 + phi / 2) / ((1 + e * math.sin(phi)) / (1 - e * math.sin(phi))) ** (e / 2)
        return math.tan(math.pi / 4 - phi / 2) / ((1 - e * math.sin(phi)) / (1 + e * math.sin(phi))) ** (e / 2)

    m_f = math.cos(phi_f) / math.sqrt(1 - e * e * math.sin(phi_f) ** 2)
    rho_f = a * m_f
    out = []
    for lon, lat in points:
        rho = rho_f * t(math.radians(lat)) / t(phi_f)
        theta = math.radians(lon) - lam_0
        east = params[8826] + rho * math.sin(theta)
        north = params[8827] - rho_f + rho * math.cos(theta) if south else params[8827] + rho_f - rho * math.cos(theta)
        out.append((east, north))
    return out


def check_polar_stereographic_c():
    """The guidance note's worked example: Petrels 1972 / Terre Adelie Polar Stereographic."""
    row = [None] * 5 + [[(8826, 300000.0), (8827, 200000.0), (8832, -67.0), (8833, 140.0)]]
    point = (140 + 4 / 60 + 17.040 / 3600, -(66 + 36 / 60 + 18.820 / 3600))
    east, north = polar_stereographic_c(pyproj.crs.Ellipsoid.from_epsg(7022), row, [point])[0]
    assert (round(east, 2), round(north, 2)) == (303169.52, 244055.72), (east, north)


def with_table_values(crs, row, unrounded):
    """The EPSG definition with the table's parameter values in place of EPSG's."""
    held = dict(row[5])
    by_epsg = {e: t for e, t, _ in unrounded}
    angular, linear_unit = row[4], None
    j = crs.to_json_dict()
    j.pop("id", None)
    linear_unit = j["coordinate_system"]["axis"][0]["unit"]
    for p in j["conversion"]["parameters"]:
        code = by_epsg[p["id"]["code"]]
        p["value"] = held[code]
        if code in table.ANGLE_PARAMS:
            p["unit"] = "degree" if angular in (9102, 9110) else {
                "type": "AngularUnit", "name": "grad", "conversion_factor": math.pi / 200}
        elif code in table.LENGTH_PARAMS:
            p["unit"] = linear_unit
    return CRS.from_json_dict(j)


def rounded(row, unrounded):
    held = dict(row[5])
    return any(abs(held[t] - v) > 1e-10 + 1e-15 * abs(v) for _, t, v in unrounded)


def main():
    check_polar_stereographic_c()
    rows, exact = table.read_table("/usr/share/proj/proj.db")
    lines = [
        "# PROJ's coordinates for points of the EPSG projected systems of the table (made by",
        "# make_expected.py beside this file with PROJ %s, EPSG %s, pyproj %s; run it again to"
        % (pyproj.proj_version_str, pyproj.database.get_database_metadata("EPSG.VERSION"), pyproj.__version__),
        "# regenerate). Each line: code, longitude and latitude as the system's description takes them",
        "# (from the base system's prime meridian, in the row's angular unit: degrees, packed",
        "# degrees.minutes or grads), PROJ's easting and northing for the EPSG definition in the system's",
        "# linear unit, and, for rows whose table values are rounded, how far PROJ's easting and northing",
        "# move when the table's values replace EPSG's. Lines \"roundtrip code degrees\": how far PROJ's own",
        "# inverse of its coordinates of that system lands from the points, where that exceeds 1e-9 degrees.",
        "# The points are a 2 x 2 grid at a quarter and three quarters of each system's area of use. Rows",
        "# 2985 and 2986 (polar stereographic variant C, which PROJ 9.1 cannot take from EPSG) come from",
        "# the formulas of EPSG Guidance Note 7-2, checked against its worked example.",
    ]
    count, outside, body = 0, [], []
    for code in sorted(rows):
        row = rows[code]
        if row[2] in NO_INIT_STRING:
            continue
        crs = CRS.from_epsg(code)
        base = crs.geodetic_crs
        pm = base.prime_meridian.longitude * base.prime_meridian.unit_conversion_factor * 180 / math.pi
        radians_per_unit = base.axis_info[0].unit_conversion_factor
        west, south, east, north = crs.area_of_use.bounds
        if east < west:
            east += 360.0
        points, native = [], []
        for lat in grid(max(south, -89.0), min(north, 89.0)):
            for lon in grid(west, east):
                x, x_deg = as_input(wrap(wrap(lon) - pm), row[4])
                y, y_deg = as_input(lat, row[4])
                points.append((x, y))
                native.append(tuple(v * math.pi / 180 / radians_per_unit for v in (x_deg, y_deg)))
        back = 0.0
        if row[2] == 9830:
            degrees = [(x, y) for x, y in native]  # this method's rows are in degrees from Greenwich
            expected = polar_stereographic_c(base.ellipsoid, row, degrees)
        else:
            expected, back = east_north(crs, base, native)
        if back > 1e-9:
            body.append("roundtrip %d %.1e" % (code, back * 1.05))
        variant = None
        factor = crs.axis_info[0].unit_conversion_factor
        if rounded(row, exact[code]):
            variant, _ = east_north(with_table_values(crs, row, exact[code]), base, native)
            moved = max(max(abs(v[0] - x[0]), abs(v[1] - x[1])) for v, x in zip(variant, expected)) * factor
            if moved < 5e-5:
                variant = None  # the rounding moves no point by a tenth of a millimetre
            elif moved > 1e-3:
                held = dict(row[5])
                what = ["%d %.10g held as %.10g" % (t, v, held[t]) for _, t, v in exact[code]
                        if abs(held[t] - v) > 1e-10 + 1e-15 * abs(v)]
                outside.append("outside %d table-rounding %.4f # %s" % (code, moved, "; ".join(what)))
        for i, (x, y) in enumerate(points):
            e, n = expected[i]
            if not (math.isfinite(e) and math.isfinite(n)):
                raise SystemExit("EPSG %d: PROJ gives no coordinates at %r %r" % (code, x, y))
            # A tenth of a millimetre, whatever the unit.
            digits = 4 + max(0, math.ceil(math.log10(factor)))
            text = "%d %.10g %.10g %.*f %.*f" % (code, x, y, digits, e, digits, n)
            if variant:
                text += " %.*f %.*f" % (digits, variant[i][0] - e, digits, variant[i][1] - n)
            body.append(text)
        count += 1
    lines += [
        "# Rows more than a millimetre from PROJ's figures for EPSG's definition, with the cause: the",
        "# table's six-decimal rounding of the parameters named (PROJ's figures with the table's values",
        "# move by the metres given). Every other row is within a millimetre of EPSG's own.",
    ]
    (HERE / "expected.txt").write_text("\n".join(lines + outside + body) + "\n", encoding="ascii")
    print("wrote", HERE / "expected.txt", count, "systems")


if __name__ == "__main__":
    main()
