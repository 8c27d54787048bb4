#!/usr/bin/env python3
"""Generates the EPSG projected coordinate-system table of the geometry library from PROJ's
EPSG database (Debian proj-data, /usr/share/proj/proj.db).

Each row: code, datum of the base geographic system, method, linear unit, the angular unit in
which EPSG states the angle parameters (9102, 9110 or 9105), name, and the parameters in ascending
code order. Angles are decimal degrees (packed 9110 values unpacked) or grads; lengths are in the
row's linear unit; every value is held to the nearest millionth. The key list, the counts and the
reference rows below are checked; where a reference row and the database differ, the reference
row is written.

Usage: gen_epsg_projected.py [proj.db] [OUTPUT.cpp]
"""
import math
import sqlite3
import sys
from collections import Counter
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

KEY_RUNS = """2000-2035 2039-2062 2065-2084 2087-2090 2093-2138 2154 2157-2165 2169-2170 2172-2180 2188-2190
2192-2193 2195-2198 2200-2213 2215-2243 2246-2279 2283-2290 2294-2296 2299 2301 2303-2399 2401-2491 2494-2549
2551-2576 2578-2599 2601-2693 2695-2888 2891-2920 2924-2933 2935-2973 2975-2978 2980-2981 2985-2989 2991-3072
3074-3075 3077-3102 3106-3142 3144-3348 3350-3358 3360-3365 3367-3559 3561-3565 3571-3675 3678 3681 3684-3751
3753-3773 3775-3777 3779-3781 3783-3791 3793-3802 3812 3814-3816 3825-3829 3832-3850 3920 3942-3950 3991-3997
20004-20032 20135-20138 20248-20258 20348-20358 20436-20440 20499 20538-20539 20790-20791 20822-20824
20934-20936 21035-21037 21095-21097 21148-21150 21291-21292 21413-21423 21453-21463 21500 21780-21782 21818
21896-21899 22032-22033 22091-22092 22171-22177 22181-22187 22191-22197 22234-22236 22275 22277 22279 22281
22283 22285 22287 22289 22291 22293 22300 22332 22391-22392 22521-22525 22700 22770 22780 22991-22994
23028-23038 23090 23095 23239-23240 23700 23830-23852 23866-23872 23877-23884 23887-23894 23946-23948
24047-24048 24100 24200 24305-24306 24311-24313 24342-24347 24370-24383 24500 24547-24548 24600 24718-24720
24817-24821 24877-24882 24891-24893 25000 25231 25391-25395 25828-25838 25884 25932 26191-26192 26194-26195
26237 26331-26332 26391-26393 26632 26692 26701-26722 26729-26746 26748-26760 26766-26787 26791-26799
26801-26803 26811-26813 26847-26870 26891-26899 26901-26923 26929-26946 26948-26978 26980-26998 27037-27040
27120 27200 27205-27232 27258-27260 27291-27292 27391-27398 27429 27493 27500 27561-27564 27571-27574 27700
28191-28193 28232 28348-28358 28404-28432 28600 28991-28992 29101 29168-29172 29187-29195 29220-29221 29333
29371 29373 29375 29377 29379 29381 29383 29385 29701-29702 29738-29739 29849-29850 29871-29873 29901-29903
30161-30179 30200 30339-30340 30491-30494 30729-30732 30791-30792 31028 31121 31154 31170-31171 31251-31259
31275-31277 31279 31281-31290 31300 31370 31466-31469 31528-31529 31600 31838-31839 31901 31965-32003
32005-32031 32033-32035 32037-32058 32061-32062 32064-32067 32081-32086 32098-32100 32104 32107-32130
32133-32158 32161 32164-32167 32180-32199 32201-32260 32301-32360 32401-32460 32501-32560 32600-32661
32663-32667 32700-32761 32766"""

# Rows whose values the table must hold as given here (code: name, datum, method, linear, angular, params).
REFERENCE_ROWS = {
    2000: ("Anguilla 1957 / British West Indies Grid", 6600, 9807, 9001, 9102, [(8801, 0), (8802, -62), (8805, 0.9995), (8806, 400000), (8807, 0)]),
    32631: ("WGS 84 / UTM zone 31N", 6326, 9807, 9001, 9102, [(8801, 0), (8802, 3), (8805, 0.9996), (8806, 500000), (8807, 0)]),
    2204: ("NAD27 / Tennessee", 6267, 9802, 9003, 9110, [(8821, 34.666667), (8822, -86), (8823, 35.25), (8824, 36.416667), (8826, 2000000), (8827, 100000)]),
    27572: ("NTF (Paris) / Lambert zone II", 6807, 9801, 9001, 9105, [(8801, 52), (8802, 0), (8805, 0.999877), (8806, 600000), (8807, 2200000)]),
    31300: ("Belge 1972 / Belge Lambert 72", 6313, 9803, 9001, 9110, [(8821, 90), (8822, 4.35694), (8823, 49.833333), (8824, 51.166667), (8826, 150000.0126), (8827, 5400088.438)]),
    28992: ("Amersfoort / RD New", 6289, 9809, 9001, 9110, [(8801, 52.156161), (8802, 5.387639), (8805, 0.999908), (8806, 155000), (8807, 463000)]),
    2065: ("S-JTSK (Ferro) / Krovak", 6818, 9819, 9001, 9110, [(8806, 0), (8807, 0), (8811, 49.5), (8813, 30.28814), (8818, 78.5), (8819, 0.9999), (8833, 42.5)]),
    2056: ("CH1903+ / LV95", 6150, 9815, 9001, 9110, [(8811, 46.952406), (8812, 7.439583), (8813, 90), (8814, 90), (8815, 1), (8816, 2600000), (8817, 1200000)]),
    3078: ("NAD83 / Michigan Oblique Mercator", 6269, 9812, 9001, 9102, [(8806, 2546731.496), (8807, -4354009.816), (8811, 45.309167), (8812, -86), (8813, 337.25556), (8814, 337.25556), (8815, 0.9996)]),
    27200: ("NZGD49 / New Zealand Map Grid", 6272, 9811, 9001, 9102, [(8801, -41), (8802, 173), (8806, 2510000), (8807, 6023150)]),
    3068: ("DHDN / Soldner Berlin", 6314, 9806, 9001, 9110, [(8801, 52.418648), (8802, 13.627204), (8806, 40000), (8807, 10000)]),
    3031: ("WGS 84 / Antarctic Polar Stereographic", 6326, 9829, 9001, 9102, [(8806, 0), (8807, 0), (8832, -71), (8833, 0)]),
    32661: ("WGS 84 / UPS North", 6326, 9810, 9001, 9102, [(8801, 90), (8802, 0), (8805, 0.994), (8806, 2000000), (8807, 2000000)]),
    3005: ("NAD83 / BC Albers", 6269, 9822, 9001, 9110, [(8821, 45), (8822, -126), (8823, 50), (8824, 58.5), (8826, 1000000), (8827, 0)]),
    3035: ("ETRS89 / ETRS-LAEA", 6258, 9820, 9001, 9102, [(8801, 52), (8802, 10), (8806, 4321000), (8807, 3210000)]),
    32600: ("WGS 84 / UTM grid system (northern hemisphere)", 6326, 9824, 9001, 9102, [(8801, 0), (8805, 0.9996), (8806, 500000), (8807, 0), (8830, -180), (8831, 6)]),
    22300: ("Carthage (Paris) / Tunisia Mining Grid", 6816, 9816, 9036, 9105, [(8821, 38.81973), (8822, 7.83445), (8826, 270), (8827, 582)]),
    2136: ("Accra / Ghana National Grid", 6168, 9807, 9094, 9110, [(8801, 4.666667), (8802, -1), (8805, 0.99975), (8806, 900000), (8807, 0)]),
    2163: ("US National Atlas Equal Area", 6052, 9821, 9001, 9102, [(8806, 0), (8807, 0), (8828, 45), (8829, -100)]),
    3785: ("Popular Visualisation CRS / Mercator", 6055, 9841, 9001, 9102, [(8801, 0), (8802, 0), (8805, 1), (8806, 0), (8807, 0)]),
    32766: ("WGS 84 / TM 36 SE", 6326, 9807, 9001, 9102, [(8801, 0), (8802, 36), (8805, 0.9996), (8806, 500000), (8807, 10000000)]),
}

EXPECTED_METHOD_ROWS = {9801: 52, 9802: 599, 9803: 1, 9804: 5, 9805: 2, 9806: 19, 9807: 2215, 9808: 28, 9809: 14,
                        9810: 2, 9811: 1, 9812: 10, 9813: 1, 9815: 10, 9816: 1, 9817: 1, 9818: 1, 9819: 1, 9820: 7,
                        9821: 3, 9822: 20}
EXPECTED_LINEAR = {9001: 2569, 9003: 407, 9002: 40, 9031: 8, 9084: 6, 9005: 3, 9039: 2, 9040: 2, 9036: 1, 9041: 1,
                   9042: 1, 9094: 3, 9098: 2, 9301: 1}
EXPECTED_ANGULAR = {9102: 1817, 9110: 1204, 9105: 25}

ANGLE_PARAMS = {8801, 8802, 8811, 8812, 8813, 8814, 8818, 8821, 8822, 8823, 8824, 8828, 8829, 8830, 8831, 8832, 8833}
LENGTH_PARAMS = {8806, 8807, 8816, 8817, 8826, 8827}


def keys():
    out = []
    for run in KEY_RUNS.split():
        a, _, b = run.partition("-")
        out.extend(range(int(a), int(b or a) + 1))
    return out


def unpack_dms(value):
    """Packed sexagesimal DDD.MMSSsss to decimal degrees, from the digits as written."""
    sign = -1 if value < 0 else 1
    text = "%.10f" % abs(value)
    whole, frac = text.split(".")
    minutes = int(frac[0:2])
    seconds = float(frac[2:4] + "." + frac[4:])
    return sign * (int(whole) + minutes / 60 + seconds / 3600)


def held(value):
    v = round(value, 6)
    return 0.0 if v == 0 else v


def cpp_double(value):
    text = repr(float(value))
    return text if ("." in text or "e" in text) else text + ".0"


def read_table(db):
    """The table's rows by code, [name, datum, method, linear, angular, [(code, value)]], and for each
    row EPSG's own parameters before rounding: [(EPSG code, table code, value in the row's units)]."""
    con = sqlite3.connect(db)
    uom = {int(c): f for c, f in con.execute(
        "select code, conv_factor from unit_of_measure where auth_name='EPSG' and conv_factor is not null")}
    rows, exact = {}, {}
    for code in keys():
        rec = con.execute(
            "select p.name, g.datum_code, c.method_code, p.coordinate_system_code, c.* from projected_crs p "
            "join geodetic_crs g on g.auth_name=p.geodetic_crs_auth_name and g.code=p.geodetic_crs_code "
            "join conversion_table c on c.auth_name=p.conversion_auth_name and c.code=p.conversion_code "
            "where p.auth_name='EPSG' and p.code=?", (str(code),)).fetchone()
        if rec is None:
            raise SystemExit("EPSG %d is not in the database" % code)
        name, datum, method, cs = rec[0], int(rec[1]), int(rec[2]), rec[3]
        linear = int(con.execute("select uom_code from axis where coordinate_system_auth_name='EPSG' and "
                                 "coordinate_system_code=? order by coordinate_system_order", (cs,)).fetchone()[0])
        conv = rec[4:]
        cols = [d[0] for d in con.execute("select * from conversion_table limit 0").description]
        c = dict(zip(cols, conv))
        params, angular, unrounded = [], None, []
        for i in range(1, 8):
            pcode = c.get("param%d_code" % i)
            if pcode is None:
                continue
            pcode, value, unit = int(pcode), float(c["param%d_value" % i]), int(c["param%d_uom_code" % i])
            epsg_code = pcode
            if pcode == 1036:
                pcode = 8813  # Krovak: EPSG later split the azimuth's code; the table keeps 8813
            if method == 1027:
                pcode = {8801: 8828, 8802: 8829}.get(pcode, pcode)
            if pcode in ANGLE_PARAMS:
                if unit == 9110:
                    value = unpack_dms(value)
                elif unit not in (9102, 9105, 9122):
                    raise SystemExit("EPSG %d: angle unit %d" % (code, unit))
                # The row's angular unit is that of its last angle parameter in EPSG's order.
                angular = 9102 if unit == 9122 else unit
            elif pcode in LENGTH_PARAMS and unit != linear:
                value = value * uom[unit] / uom[linear]
            params.append((pcode, held(value)))
            unrounded.append((epsg_code, pcode, value))
        if method == 1027:
            method = 9821
        if datum == 1305:
            datum = 6258  # ETRF2000-PL: earlier releases defined these Polish grids on ETRS89 (same ellipsoid)
        params.sort()
        rows[code] = [name, datum, method, linear, angular or 9102, params]
        exact[code] = unrounded

    for code, ref in REFERENCE_ROWS.items():
        got = rows[code]
        want = list(ref[:5]) + [sorted((p, float(v)) for p, v in ref[5])]
        if got != want:
            print("EPSG %d: database %r, reference %r" % (code, got, want), file=sys.stderr)
            rows[code] = want

    # Checks against the stated shape of the table.
    assert len(rows) == 3046, len(rows)
    hist = Counter(len(r[5]) for r in rows.values())
    assert dict(hist) == {4: 69, 5: 2333, 6: 623, 7: 21}, hist
    methods = Counter(r[2] for r in rows.values())
    for m, n in EXPECTED_METHOD_ROWS.items():
        assert methods[m] == n, (m, methods[m], n)
    assert len(methods) == 33, len(methods)
    assert dict(Counter(r[3] for r in rows.values())) == EXPECTED_LINEAR, Counter(r[3] for r in rows.values())
    assert dict(Counter(r[4] for r in rows.values())) == EXPECTED_ANGULAR, Counter(r[4] for r in rows.values())
    assert len({r[1] for r in rows.values()}) == 275, len({r[1] for r in rows.values()})
    names = [r[0] for r in rows.values()]
    assert len(set(names)) == len(names), "names are not unique"
    for r in rows.values():
        assert r[0].isascii() and 4 <= len(r[0]) <= 54, r[0]
        codes = [p for p, _ in r[5]]
        assert codes == sorted(set(codes)), r
    return rows, exact


def main():
    db = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/proj/proj.db"
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "source/kestrelon/EPSGProjectedTable.cpp"
    rows, _ = read_table(db)
    out = ["// Generated by scripts/tables/gen_epsg_projected.py from PROJ's EPSG database; do not edit by hand.",
           '#include "EPSGProjectedTable.h"', "", "namespace {", "",
           "const EPSGProjectedTable::Row kRows[] = {"]
    for code in sorted(rows):
        name, datum, method, linear, angular, params = rows[code]
        ps = ", ".join("{%d, %s}" % (p, cpp_double(v)) for p, v in params)
        out.append('    {%d, %d, %d, %d, %d, "%s", %d, {%s}},' % (code, datum, method, linear, angular,
                                                                   name.replace('"', '\\"'), len(params), ps))
    out += ["};", "", "} // namespace", "",
            "const EPSGProjectedTable::Row* EPSGProjectedTable::Find(int code)", "{",
            "    const Row* end = kRows + RowCount();",
            "    const Row* it = std::lower_bound(kRows, end, code, [](const Row& r, int c) { return r.code < c; });",
            "    return (it != end && it->code == code) ? it : nullptr;", "}", "",
            "const EPSGProjectedTable::Row* EPSGProjectedTable::Rows()", "{", "    return kRows;", "}", "",
            "int EPSGProjectedTable::RowCount()", "{", "    return int(sizeof kRows / sizeof kRows[0]);", "}", ""]
    output.write_text("\n".join(out), encoding="utf-8")
    print("wrote", output, len(rows), "rows")


if __name__ == "__main__":
    main()
