#!/usr/bin/env python3
"""Turns a packet catalogue and the record tables of its records into one Cmd/SubCmd dispatcher.

Usage:
  cataloguegen.py --out DIR [--include-prefix P] CATALOGUE TABLE.tsv...     write the dispatcher
  cataloguegen.py --list-outputs --out DIR CATALOGUE TABLE.tsv...            print the files it would write

It also writes <Name>Records.h, which includes every family of the built records, and <Name>Views.i, the script binding's declarations of every viewed record: its module
function Get<record> and its view class with the getters.

The catalogue lists every packet that a peer may send (group, SubCmd, record, flags); the tables hold
the records' fields in the format of recordgen.py, possibly split over several files. The dispatcher
<Name>Dispatch.h/.cpp has one entry per catalogue row, found by a switch on the two header bytes.
A row whose record no table describes yet is still recognised, but it has no reader and no closure,
and its dump hides everything after the header when the row is flagged "secret".

Catalogue format: "#!catalogue <Name>" once, then the columns "group subcmd record flags", then one
row per packet; "#" lines are comments. flags: empty or "secret" (the packet carries a password or
a token; the record's table must flag those fields secret).
"""
import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recordgen  # noqa: E402

CAT_COLUMNS = ["group", "subcmd", "record", "flags"]


class Row:
    def __init__(self, cmd, sub, name, secret, where):
        self.cmd = cmd
        self.sub = sub
        self.name = name
        self.secret = secret
        self.where = where
        self.rec = None

    @property
    def short(self):
        return self.name[3:] if self.name.startswith("tag") else self.name


def parse_catalogue(path):
    name = None
    rows = []

    def directive(where, words):
        nonlocal name
        if len(words) != 2 or words[0] != "catalogue" or name:
            raise recordgen.TableError(f"{where}: expected one #!catalogue <Name>")
        name = words[1]

    for where, cells in recordgen.table_rows(path, CAT_COLUMNS, directive, strip=True):
        group, sub, rec, flags = cells
        if not (group.isdigit() and sub.isdigit() and 0 <= int(group) < 255 and 0 <= int(sub) < 255):
            raise recordgen.TableError(f"{where}: group and SubCmd are numbers from 0 to 254")
        if not re.fullmatch(r"tag\w+", rec):
            raise recordgen.TableError(f"{where}: bad record name {rec!r}")
        if flags not in ("", "secret"):
            raise recordgen.TableError(f"{where}: unknown flag {flags}")
        rows.append(Row(int(group), int(sub), rec, flags == "secret", where))
    if not name:
        raise recordgen.TableError(f"{path}: no #!catalogue <Name> line")
    return name, rows


def check(rows, records):
    by_key, by_name = {}, {}
    for row in rows:
        key = (row.cmd, row.sub)
        if key in by_key:
            raise recordgen.TableError(f"{row.where}: {key} is also {by_key[key].name}")
        if row.name in by_name:
            raise recordgen.TableError(f"{row.where}: {row.name} is listed twice")
        by_key[key] = row
        by_name[row.name] = row
    for rec in records.values():
        if not rec.has_cmd:
            continue
        row = by_name.get(rec.name)
        if row is None:
            raise recordgen.TableError(f"{rec.where}: {rec.name} is not in the catalogue")
        if (row.cmd, row.sub) != rec.header[1:]:
            raise recordgen.TableError(f"{rec.where}: {rec.name} is {row.cmd}/{row.sub} in the catalogue")
        if not rec.module:
            raise recordgen.TableError(f"{rec.where}: a catalogued record needs its module (static instance)")
        if row.secret and not recordgen.has_secrets(rec, records):
            raise recordgen.TableError(f"{rec.where}: the catalogue says {rec.name} carries a secret; flag it")
        row.rec = rec


def emit(name, rows, records, src, prefix):
    built = [r for r in rows if r.rec]
    families = sorted({r.rec.family for r in built})
    upper = name.upper()
    h = recordgen.Out()
    h(recordgen.GENERATED.format(src=src))
    h("#pragma once")
    h('#include "ShareDefine/Records/PacketClosure.h"')
    h()
    h("#include <cstdint>")
    h("#include <string>")
    h()
    for r in built:
        h(f"struct {r.name};")
    h()
    h(f"// Every packet of the catalogue, and how many of them have their record built.")
    h(f"constexpr int {upper}_COUNT = {len(rows)};")
    h(f"constexpr int {upper}_BUILT_COUNT = {len(built)};")
    h()
    h("// One closure per built record, named On + the record name without tag; all start unbound.")
    h(f"struct {name}Closures {{")
    for r in built:
        h(f"    TPacketClosure<{r.name}> On{r.short};")
    if not built:
        h("    int Unused = 0;")
    h("};")
    h()
    recordgen.emit_entry_struct(h, name, ["    bool Secret;", "    // Null while no table describes the record."],
                                "The packet's hex dump with its secrets hidden (never null).")
    h()
    h("// Every built record with its closure.")
    h(f"#define {upper}_RECORDS(X) \\")
    h(" \\\n".join(f"    X({r.name}, On{r.short})" for r in built) if built else "")
    h()
    h("// The entry of a packet by its two header bytes, or null when the catalogue does not list it.")
    h(f"const {name}Entry* Find{name}(uint8_t cmd, uint8_t subCmd);")
    h("// Every entry, in catalogue order.")
    h(f"const {name}Entry* {name}Entries(int& count);")

    c = recordgen.Out()
    c(recordgen.GENERATED.format(src=src))
    c(f'#include "{prefix}{name}Dispatch.h"')
    for fam in families:
        c(f'#include "{prefix}{fam}.h"')
        c(f'#include "{prefix}{fam}Views.h"')
    c('#include "ShareDefine/Records/RecordCodec.h"')
    c()
    recordgen.emit_entry_templates(c, name)
    c("[[maybe_unused]] std::string PlainDump(const char* data, int length) {")
    c("    return RecordDump(data, length, nullptr, 0);")
    c("}")
    c()
    c("// A secret-carrying packet whose record is not built: only its header may be shown.")
    c("[[maybe_unused]] std::string HeaderOnlyDump(const char* data, int length) {")
    c("    const HexMaskRange rest{2, length > 2 ? static_cast<size_t>(length - 2) : 0};")
    c("    return RecordDump(data, length, &rest, 1);")
    c("}")
    c()
    c("#define BUILT(CMD, SUB, R, ON, SECRET) \\")
    c("    { CMD, SUB, #R, #ON, SECRET, &IsBound<R, &Closures::ON>, &ReadAndCall<R, &Closures::ON>, \\")
    c("      &ReadStatic<R, &Get##R>, &R::Dump }")
    c("#define LISTED(CMD, SUB, R, ON, SECRET) \\")
    c("    { CMD, SUB, #R, #ON, SECRET, nullptr, nullptr, nullptr, SECRET ? &HeaderOnlyDump : &PlainDump }")
    c()
    c(f"const {name}Entry kEntries[] = {{")
    for r in rows:
        macro = "BUILT" if r.rec else "LISTED"
        c(f"    {macro}({r.cmd}, {r.sub}, {r.name}, On{r.short}, {'true' if r.secret else 'false'}),")
    c("};")
    c("#undef BUILT")
    c("#undef LISTED")
    c("} // namespace")
    c()
    recordgen.emit_entry_lookup(c, name, [(r.cmd, r.sub) for r in rows])
    a = recordgen.Out()
    a(recordgen.GENERATED.format(src=src))
    a("#pragma once")
    a("// Every family of the built records, for code that visits them all (tests, fuzzing).")
    for fam in families:
        a(f'#include "{prefix}{fam}.h"')
    return {f"{name}Dispatch.h": h.text(), f"{name}Dispatch.cpp": c.text(), f"{name}Records.h": a.text()}


def emit_swig(name, records, order, src, prefix):
    """The script module's declarations of every viewed record of the catalogue's tables."""
    viewed = [records[n] for n in order if records[n].module]
    families = []
    for rec in viewed:
        if rec.family not in families:
            families.append(rec.family)
    return {f"{name}Views.i": recordgen.emit_swig_views(viewed, records, families, src, prefix)}


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--include-prefix", default="")
    ap.add_argument("--list-outputs", action="store_true")
    ap.add_argument("catalogue")
    ap.add_argument("tables", nargs="*")
    args = ap.parse_args()
    try:
        name, rows = parse_catalogue(args.catalogue)
        records, order = {}, []
        for path in args.tables:
            recordgen.parse_table(path, records, order)
        recordgen.check(records)
        check(rows, records)
        outputs = emit(name, rows, records, os.path.basename(args.catalogue), args.include_prefix)
        outputs.update(emit_swig(name, records, order, os.path.basename(args.catalogue), args.include_prefix))
    except recordgen.TableError as e:
        print(f"cataloguegen: {e}", file=sys.stderr)
        return 1
    recordgen.write_outputs(args.out, outputs, args.list_outputs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
