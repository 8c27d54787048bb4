#!/usr/bin/env python3
"""Generates the coordinate-system catalogue of the geometry library.

Reads the catalogue document given as the first argument (markdown: the unit, prime meridian,
spheroid, parameter-name, datum, geographic-system, method and WKT projection-name tables) and
writes source/kestrelon/KRProjectionCatalogue.cpp. The row counts below are checked, so a
document that lost or gained a row stops the generation.

Spheroid constants are checked against EPSG's ellipsoids in PROJ's database (Debian proj-data):
a row whose semi-major axis or inverse flattening differs from EPSG's by more than the rounding
of the document's value takes both of EPSG's values, in metres; the rows so mended are printed
and marked in the output. Rows within the rounding keep the document's figures, which the WKT
writer repeats.

Usage: gen_crs_catalogue.py CATALOGUE.md [OUTPUT.cpp] [proj.db]
"""
import re
import sqlite3
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def table_after(lines, header):
    """Rows (lists of cell texts) of the markdown table whose header line starts with `header`."""
    for i, line in enumerate(lines):
        if line.startswith(header):
            rows = []
            for row in lines[i + 2:]:
                if not row.startswith("|"):
                    break
                rows.append([c.strip() for c in row.strip().strip("|").split("|")])
            return rows
    raise SystemExit("table not found: " + header)


def unquote(text):
    m = re.fullmatch(r'"(.*)"', text)
    if not m:
        raise SystemExit("expected a quoted name: " + text)
    return m.group(1)


def cpp_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def cpp_double(text):
    value = float(text)
    out = repr(value)
    return out if ("." in out or "e" in out or "inf" in out or "nan" in out) else out + ".0"


def decimals(text):
    """Number of decimals written in a number's text."""
    return len(text.split(".", 1)[1]) if "." in text else 0


def epsg_spheroids(db):
    """EPSG ellipsoid code -> (semi-major axis in metres, inverse flattening, 0 for a sphere)."""
    con = sqlite3.connect(db)
    out = {}
    for code, a, factor, rf, b in con.execute(
            "select e.code, e.semi_major_axis, u.conv_factor, e.inv_flattening, e.semi_minor_axis "
            "from ellipsoid e join unit_of_measure u on u.auth_name = e.uom_auth_name and u.code = e.uom_code "
            "where e.auth_name = 'EPSG'"):
        if rf is None:
            rf = 0.0 if b == a else a / (a - b)  # from the two axes in their own unit
        out[int(code)] = (a * factor, float(rf))
    return out


def mend_spheroid(row, epsg):
    """The row, or EPSG's constants for it when the document's differ beyond their rounding."""
    code, name, axis, rf = row
    if code not in epsg:
        return row, None
    a_epsg, rf_epsg = epsg[code]
    # Half a unit of the last written decimal, with room for the binary form of the figures.
    def beyond(text, value):
        return abs(float(text) - value) > 0.5 * 10.0 ** -decimals(text) * (1 + 1e-9) + 1e-12 * abs(value)
    if not beyond(axis, a_epsg) and not beyond(rf, rf_epsg):
        return row, None
    return (code, name, repr(a_epsg), repr(rf_epsg)), (axis, rf)


def entries(paragraph):
    """Code, name and the optional parenthesised codes of each entry after the first colon."""
    body = paragraph.split(": ", 1)[1]
    found = re.findall(r'(\d+) "([^"]*)"(?: \((\d+)(?:, (\d+))?\))?', body)
    return [(int(c), n, int(a) if a else None, int(b) if b else None) for c, n, a, b in found]


def main():
    source = Path(sys.argv[1]).read_text(encoding="utf-8").splitlines()
    output = Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT / "source/kestrelon/KRProjectionCatalogue.cpp"
    epsg = epsg_spheroids(sys.argv[3] if len(sys.argv) > 3 else "/usr/share/proj/proj.db")

    linear = [(int(r[0]), unquote(r[1]), r[2]) for r in table_after(source, "| code | name | metres per unit |")]
    # Three units of the projected-system catalogue that the list above lacks.
    linear += [(9094, "Foot_Gold_Coast", "0.304799710181509"),
               (9098, "Link", "0.201168"),
               (9301, "Chain_Sears_1922_Truncated", "20.116756")]
    angular = [(int(r[0]), unquote(r[1]), r[2]) for r in table_after(source, "| code | name | radians per unit |")]
    meridians = [(int(r[0]), unquote(r[1]), r[2]) for r in table_after(source, "| code | name | longitude (degrees) |")]
    spheroids, mended = [], {}
    # 7055's axis is given in international feet (20926202 ft); the check below puts it in metres.
    for r in table_after(source, "| code | name | semi-major axis (m) | inverse flattening |"):
        row, was = mend_spheroid((int(r[0]), unquote(r[1]), r[2], r[3]), epsg)
        spheroids.append(row)
        if was:
            mended[row[0]] = was
            print("spheroid %d %s: %s %s -> EPSG %s %s" % (row[0], row[1], was[0], was[1], row[2], row[3]))
    params = []
    for r in table_after(source, "| code | name | code | name |"):
        for code, name in ((r[0], r[1]), (r[2], r[3])):
            if code:
                params.append((int(code), unquote(name)))

    datums, gcs = [], []
    for line in source:
        if re.match(r"(Datums|Geodetic datums) .*\(\d+ rows\)", line):
            for code, name, sph, pm in entries(line):
                if sph is None:
                    raise SystemExit("datum without spheroid: %d" % code)
                datums.append((code, name, sph, pm or 8901))
        elif re.match(r"Codes .*\(\d+ rows\)", line):
            for code, name, datum, _ in entries(line):
                gcs.append((code, name, datum or code + 2000))

    methods = []
    for r in table_after(source, "| Code | Method name |"):
        code, name, text = int(r[0]), unquote(r[1]), r[2]
        steps = []
        if text.startswith("none"):
            result = "true" if "true" in text else "false"
            methods.append((code, name, result, steps))
            continue
        for part in re.findall(r'(\*always ([\d.]+)\* as "([^"]+)" (\d+))|"([^"]+)" (\d+)(?: \(\*if present(?:; else\*? ?([^)]*))?\*?\))?', text):
            if part[0]:
                steps.append(("Always", part[2], int(part[3]), part[1]))
                continue
            pname, pcode, default = part[4], int(part[5]), part[6]
            whole = re.search(re.escape('"%s" %d' % (pname, pcode)) + r"( \([^)]*\))?", text).group(1) or ""
            if code == 9812 and pcode in (8813, 8814):
                continue  # azimuth and rotation of this method follow their own rule in code
            if "if present; else" in whole:
                steps.append(("Default", pname, pcode, default.strip("* ")))
            elif "if present" in whole:
                steps.append(("IfPresent", pname, pcode, "0"))
            else:
                steps.append(("Required", pname, pcode, "0"))
        methods.append((code, name, "true", steps))

    wktnames = []
    for r in table_after(source, "| method code | names |"):
        code = int(r[0])
        for m in re.finditer(r'"([^"]+)"( with (one|two) standard parallels?)?', r[1]):
            wktnames.append((m.group(1), code, {None: 0, "one": 1, "two": 2}[m.group(3)]))

    expect = {"linear units": (linear, 38), "angular units": (angular, 12), "meridians": (meridians, 14),
              "spheroids": (spheroids, 62), "datums": (datums, 407), "geographic systems": (gcs, 355),
              "methods": (methods, 70), "parameter names": (params, 29)}
    for what, (rows, count) in expect.items():
        if len(rows) != count:
            raise SystemExit("%s: %d rows, expected %d" % (what, len(rows), count))
        codes = [row[0] for row in rows]
        if len(set(codes)) != len(codes):
            raise SystemExit("%s: duplicate codes" % what)
    datum_codes = {d[0] for d in datums}
    for g in gcs:
        if g[2] not in datum_codes:
            raise SystemExit("geographic system %d names unknown datum %d" % (g[0], g[2]))

    out = ["// Generated by scripts/tables/gen_crs_catalogue.py; do not edit by hand.",
           '#include "KRProjectionCatalogue.h"', "", "namespace {", ""]

    def emit(decl, rows, fmt, note=lambda row: ""):
        out.append("const %s[] = {" % decl)
        for row in sorted(rows, key=lambda r: r[0]):
            out.append("    " + fmt(row) + "," + note(row))
        out.append("};")
        out.append("")

    emit("KRProjectionCatalogue::LinearUnit kLinearUnits", linear,
         lambda r: "{%d, %s, %s}" % (r[0], cpp_string(r[1]), cpp_double(r[2])))
    emit("KRProjectionCatalogue::AngularUnit kAngularUnits", angular,
         lambda r: "{%d, %s, %s}" % (r[0], cpp_string(r[1]), cpp_double(r[2])))
    emit("KRProjectionCatalogue::Meridian kMeridians", meridians,
         lambda r: "{%d, %s, %s}" % (r[0], cpp_string(r[1]), cpp_double(r[2])))
    emit("KRProjectionCatalogue::Spheroid kSpheroids", spheroids,
         lambda r: "{%d, %s, %s, %s}" % (r[0], cpp_string(r[1]), cpp_double(r[2]), cpp_double(r[3])),
         lambda r: " // EPSG's constants; the catalogue's %s, %s" % mended[r[0]] if r[0] in mended else "")
    emit("KRProjectionCatalogue::ParameterName kParameterNames", params,
         lambda r: "{%d, %s}" % (r[0], cpp_string(r[1])))
    emit("KRProjectionCatalogue::Datum kDatums", datums,
         lambda r: "{%d, %s, %d, %d}" % (r[0], cpp_string(r[1]), r[2], r[3]))
    emit("KRProjectionCatalogue::GeographicCS kGeographicSystems", gcs,
         lambda r: "{%d, %s, %d}" % (r[0], cpp_string(r[1]), r[2]))

    steps_out = []
    method_rows = []
    for code, name, result, steps in sorted(methods):
        first = len(steps_out)
        for kind, pname, pcode, value in steps:
            steps_out.append("{KRProjectionCatalogue::Step::%s, %s, %d, %s}" % (kind, cpp_string(pname), pcode, cpp_double(value)))
        method_rows.append("{%d, %s, %s, %d, %d}" % (code, cpp_string(name), result, first, len(steps)))
    out.append("const KRProjectionCatalogue::Step kSteps[] = {")
    out += ["    " + s + "," for s in steps_out]
    out += ["};", ""]
    out.append("const KRProjectionCatalogue::Method kMethods[] = {")
    out += ["    " + s + "," for s in method_rows]
    out += ["};", ""]
    out.append("const KRProjectionCatalogue::WKTProjectionName kWKTProjectionNames[] = {")
    out += ["    {%s, %d, %d}," % (cpp_string(n), c, p) for n, c, p in wktnames]
    out += ["};", "", "} // namespace", ""]

    for fn, arr, typ in (("FindLinearUnit", "kLinearUnits", "LinearUnit"),
                         ("FindAngularUnit", "kAngularUnits", "AngularUnit"),
                         ("FindMeridian", "kMeridians", "Meridian"),
                         ("FindSpheroid", "kSpheroids", "Spheroid"),
                         ("FindParameterName", "kParameterNames", "ParameterName"),
                         ("FindDatum", "kDatums", "Datum"),
                         ("FindGeographicCS", "kGeographicSystems", "GeographicCS"),
                         ("FindMethod", "kMethods", "Method")):
        out.append("const KRProjectionCatalogue::%s* KRProjectionCatalogue::%s(int code)" % (typ, fn))
        out.append("{")
        out.append("    return FindByCode(%s, code);" % arr)
        out.append("}")
        out.append("")
    out += ["const KRProjectionCatalogue::Step* KRProjectionCatalogue::Steps(const Method& method)",
            "{", "    return kSteps + method.firstStep;", "}", "",
            "const KRProjectionCatalogue::WKTProjectionName* KRProjectionCatalogue::WKTProjectionNames(int& count)",
            "{", "    count = int(sizeof kWKTProjectionNames / sizeof kWKTProjectionNames[0]);",
            "    return kWKTProjectionNames;", "}", "",
            "int KRProjectionCatalogue::RowCount(Table table)", "{", "    switch (table) {"]
    for enum, arr in (("LinearUnits", "kLinearUnits"), ("AngularUnits", "kAngularUnits"), ("Meridians", "kMeridians"),
                      ("Spheroids", "kSpheroids"), ("Datums", "kDatums"), ("GeographicSystems", "kGeographicSystems"),
                      ("Methods", "kMethods")):
        out.append("    case %s: return int(sizeof %s / sizeof %s[0]);" % (enum, arr, arr))
    out += ["    }", "    return 0;", "}", ""]
    output.write_text("\n".join(out), encoding="utf-8")
    print("wrote", output)


if __name__ == "__main__":
    main()
