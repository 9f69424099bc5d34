#!/usr/bin/env python3
"""Turns the record tables (tab-separated, one row per field) into C++ record classes.

Usage:
  recordgen.py --out DIR [--include-prefix P] TABLE.tsv...        write the generated files
  recordgen.py --list-outputs --out DIR TABLE.tsv...               print the files it would write

Every table is one family; it yields <Family>.h/.cpp (the record classes), and when a record names
a script module <Family>Views.h/.cpp (static instances, their Get functions and the getter views)
and, for a family with a dispatcher, <Family>Views.i (the script module's declarations of them),
and with the directive "#!dispatch <Name>" <Family>Dispatch.h/.cpp (the lookup by Cmd/SubCmd with
one typed closure per record). The table format is described in ShareDefine/Records/README.md.
"""
import argparse
import os
import re
import sys

COLUMNS = ["record", "header", "rule", "module", "field", "type", "count", "getter", "flags"]

INT_TYPES = {
    "u8": ("uint8_t", 1), "u16": ("uint16_t", 2), "u32": ("uint32_t", 4),
    "i8": ("int8_t", 1), "i16": ("int16_t", 2), "i32": ("int32_t", 4),
}
# What a script getter hands back for an integer field.
GETTER_INT = {"u8": "int", "u16": "int", "i8": "int", "i16": "int", "u32": "uint32_t", "i32": "int32_t"}


class TableError(Exception):
    pass


class Field:
    def __init__(self, rec, name, ftype, count, getter, flags, where):
        self.rec = rec
        self.name = name
        self.where = where
        self.count = count or None
        self.getter = getter or ""
        self.secret = False
        self.carries = None  # (record name, offset)
        self.partial = False
        for flag in [f.strip() for f in flags.split(",") if f.strip()]:
            if flag == "secret":
                self.secret = True
            elif flag == "partial":
                self.partial = True
            elif flag.startswith("carries="):
                m = re.fullmatch(r"carries=(\w+)@(\d+)", flag)
                if not m:
                    raise TableError(f"{where}: bad flag {flag}")
                self.carries = (m.group(1), int(m.group(2)))
            else:
                raise TableError(f"{where}: unknown flag {flag}")
        self.elem = None
        m = re.fullmatch(r"(char|bytes)\[(\d+)\]", ftype)
        lm = re.fullmatch(r"list<(\w+)>", ftype)
        if ftype in INT_TYPES:
            self.kind = "int"
            self.ctype, self.width = INT_TYPES[ftype]
            self.itype = ftype
        elif ftype == "f64":
            self.kind, self.ctype, self.width = "double", "double", 8
        elif m:
            self.kind = "chars" if m.group(1) == "char" else "fixbytes"
            self.n = int(m.group(2))
            if self.n < 1:
                raise TableError(f"{where}: empty {ftype}")
            self.width = self.n
        elif ftype in ("text", "bytes"):
            self.kind = ftype
            self.width = 0
        elif lm:
            self.kind = "list"
            self.elem = lm.group(1)
            self.width = 0
        elif re.fullmatch(r"tag\w+", ftype):
            # One header-less record in place, without a count; check() sets its least width.
            self.kind = "record"
            self.elem = ftype
            self.width = 0
        else:
            raise TableError(f"{where}: unknown type {ftype}")
        if self.kind in ("text", "bytes", "list") and not self.count:
            raise TableError(f"{where}: {self.name} needs its count field")
        if self.kind not in ("text", "bytes", "list") and self.count:
            raise TableError(f"{where}: only texts, blocks and lists take a count field")
        if self.getter not in ("", "-", "whole", "zero", "checked"):
            raise TableError(f"{where}: getter must be empty, -, whole, zero or checked")
        if self.getter in ("whole", "zero") and self.kind not in ("text", "bytes"):
            raise TableError(f"{where}: whole/zero are for counted texts")
        if self.getter == "checked" and self.kind != "list":
            raise TableError(f"{where}: checked is for lists")
        if self.partial and (self.kind != "list" or self.elem in INT_TYPES):
            raise TableError(f"{where}: partial is for lists of records")
        if self.carries and self.kind != "bytes":
            raise TableError(f"{where}: only a byte block carries a record")

    @property
    def variable(self):
        return self.kind in ("text", "bytes", "list")


class Record:
    def __init__(self, name, family, where):
        self.name = name
        self.family = family
        self.where = where
        self.header = None
        self.rule = None
        self.log_level = "Warning"
        self.module = None
        self.fields = []
        self.header_only = False

    def set_header(self, text, where):
        if text in ("", "-"):
            self.header = None
            return
        m = re.fullmatch(r"(\d+)/(\d+)", text)
        t = re.fullmatch(r"type=(\d+)", text)
        if m:
            self.header = ("cmd", int(m.group(1)), int(m.group(2)))
        elif t:
            self.header = ("type", int(t.group(1)))
        else:
            raise TableError(f"{where}: header must be Cmd/SubCmd, type=N or -")

    def set_rule(self, text, where):
        parts = [p.strip() for p in text.split(",") if p.strip()]
        if not parts or parts[0] not in ("exact", "tolerant", "padded"):
            raise TableError(f"{where}: rule must be exact, tolerant or padded")
        self.rule = parts[0]
        for p in parts[1:]:
            if p == "log=error":
                self.log_level = "Error"
            else:
                raise TableError(f"{where}: unknown rule option {p}")

    @property
    def has_cmd(self):
        return self.header is not None and self.header[0] == "cmd"

    @property
    def fixed(self):
        return not any(f.variable or f.kind == "record" for f in self.fields)

    @property
    def short(self):
        return self.name[3:] if self.name.startswith("tag") else self.name

    def fixed_size(self):
        return (2 if self.has_cmd else 0) + sum(f.width for f in self.fields)


def table_rows(path, columns, directive, strip=False):
    """Yields (where, cells) for every row after the column row, padded to the columns; "#!" lines go
    to directive(where, words), blank and "#" lines are skipped. With strip the cells lose their
    spaces before the column row is compared."""
    header = None
    with open(path, encoding="utf-8") as fh:
        for lineno, raw in enumerate(fh, 1):
            line = raw.rstrip("\r\n")
            where = f"{path}:{lineno}"
            if line.startswith("#!"):
                directive(where, line[2:].split())
                continue
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if strip:
                cells = [c.strip() for c in cells]
            if header is None:
                if cells != columns:
                    raise TableError(f"{where}: the first row must be the columns {columns}")
                header = cells
                continue
            if len(cells) > len(columns):
                raise TableError(f"{where}: {len(cells)} cells, at most {len(columns)}")
            cells += [""] * (len(columns) - len(cells))
            yield where, cells


def parse_table(path, records, order):
    family = os.path.splitext(os.path.basename(path))[0]
    directives = {}
    current = None

    def directive(where, words):
        if len(words) == 2 and words[0] == "uses":
            # A table of another family whose records this one lists or carries; relative to this table.
            directives.setdefault("uses", []).append(words[1])
            return
        if len(words) != 2 or words[0] != "dispatch":
            raise TableError(f"{where}: unknown directive")
        directives["dispatch"] = words[1]

    for where, cells in table_rows(path, COLUMNS, directive):
        row = dict(zip(COLUMNS, [c.strip() for c in cells]))
        name = row["record"]
        if not re.fullmatch(r"[A-Za-z_]\w*", name):
            raise TableError(f"{where}: bad record name {name!r}")
        if current is None or current.name != name:
            if name in records:
                raise TableError(f"{where}: {name} is defined twice (rows of a record stay together)")
            current = Record(name, family, where)
            current.set_header(row["header"], where)
            current.set_rule(row["rule"], where)
            current.module = row["module"] or None
            records[name] = current
            order.append(name)
        else:
            for col in ("header", "rule", "module"):
                if row[col]:
                    raise TableError(f"{where}: {col} belongs on the first row of {name}")
        if not row["field"]:
            raise TableError(f"{where}: a row needs a field")
        if current.header_only:
            raise TableError(f"{where}: {name} is its header alone and takes no fields")
        if row["field"] == "-":
            # A packet that is its header alone: the one row of its record, with no field.
            if current.fields or row["type"] not in ("", "-") or not current.has_cmd:
                raise TableError(f"{where}: a header-only record is one row of field - under a Cmd/SubCmd")
            current.header_only = True
            continue
        if any(f.name == row["field"] for f in current.fields):
            raise TableError(f"{where}: field {row['field']} twice in {name}")
        current.fields.append(Field(current, row["field"], row["type"], row["count"], row["getter"],
                                    row["flags"], where))
    return family, directives


def check(records):
    for rec in records.values():
        by_name = {}
        used = set()
        if rec.header and rec.header[0] == "type":
            first = rec.fields[0]
            if first.kind != "int" or first.width != 1:
                raise TableError(f"{rec.where}: a type-byte record starts with its uint8 type field")
        for f in rec.fields:
            if f.count:
                c = by_name.get(f.count)
                if c is None or c.kind != "int" or c.itype.startswith("i"):
                    raise TableError(f"{f.where}: count field {f.count} must be an earlier unsigned integer")
                if f.count in used:
                    raise TableError(f"{f.where}: count field {f.count} counts two fields")
                used.add(f.count)
                f.count_field = c
            if f.kind == "list" and f.elem not in INT_TYPES:
                if f.elem not in records:
                    raise TableError(f"{f.where}: unknown element record {f.elem}")
                if records[f.elem].has_cmd:
                    raise TableError(f"{f.where}: list elements have no header")
            if f.kind == "record":
                if f.elem not in records:
                    raise TableError(f"{f.where}: unknown embedded record {f.elem}")
                if records[f.elem].header:
                    raise TableError(f"{f.where}: an embedded record has no header")
            if f.carries and f.carries[0] not in records:
                raise TableError(f"{f.where}: unknown carried record {f.carries[0]}")
            if f.carries and not records[f.carries[0]].fixed:
                raise TableError(f"{f.where}: a carried record must be fixed-size")
            if f.partial and not records[f.elem].fixed:
                raise TableError(f"{f.where}: a partial list holds fixed-size records")
            if f.partial and not rec.has_cmd:
                # Only a packet's own read ends with the test that holds the list to its count.
                raise TableError(f"{f.where}: a partial list stands in a packet record")
            by_name[f.name] = f
        if rec.rule == "tolerant" and not rec.fixed and rec.header:
            pass
        if rec.rule == "padded" and (not rec.fixed or rec.header):
            raise TableError(f"{rec.where}: a padded record is fixed-size and header-less")
        if rec.module and any(f.kind in ("text", "bytes") and f.getter == "" for f in rec.fields):
            raise TableError(f"{rec.where}: counted texts of a record with views need getter whole, zero or -")
        if rec.module and any(f.kind == "record" for f in rec.fields):
            raise TableError(f"{rec.where}: a record with views cannot embed a record")

    # An embedded record counts with its least size towards the least size of the one holding it.
    def least(rec, holders):
        if rec.name in holders:
            raise TableError(f"{rec.where}: {rec.name} embeds itself")
        for f in rec.fields:
            if f.kind == "record":
                f.width = least(records[f.elem], holders | {rec.name})
        return rec.fixed_size()

    for rec in records.values():
        least(rec, frozenset())


# ----------------------------------------------------------------------------------------------- emit


class Out:
    def __init__(self):
        self.lines = []

    def __call__(self, text=""):
        self.lines.append(text)

    def text(self):
        return "\n".join(self.lines) + "\n"


def member_decl(f, records):
    if f.kind == "int":
        return f"{f.ctype} {f.name} = 0;"
    if f.kind == "double":
        return f"double {f.name} = 0;"
    if f.kind in ("chars", "fixbytes"):
        return f"char {f.name}[{f.n}] = {{}};"
    if f.kind == "text":
        return f"RecordText {f.name};"
    if f.kind == "bytes":
        return f"RecordBytes {f.name};"
    if f.kind == "record":
        return f"{f.elem} {f.name};"
    if f.elem in INT_TYPES:
        return f"std::vector<{INT_TYPES[f.elem][0]}> {f.name};"
    return f"std::vector<{f.elem}> {f.name};"


def secrets_of_fixed(rec):
    out = []
    pos = 2 if rec.has_cmd else 0
    for f in rec.fields:
        if f.secret:
            out.append((pos, f.width))
        pos += f.width
    return out


def has_secrets(rec, records, seen=None):
    seen = seen or set()
    if rec.name in seen:
        return False
    seen = seen | {rec.name}
    for f in rec.fields:
        if f.secret or f.carries:
            return True
        if f.kind in ("list", "record") and f.elem in records and has_secrets(records[f.elem], records, seen):
            return True
    return False


def emit_struct(o, rec, records):
    fixed = rec.fixed
    secret = has_secrets(rec, records)
    if fixed:
        o("#pragma pack(push, 1)")
    kind = "fixed-size" if fixed else "variable"
    o(f"// {kind}, {rec.rule} rule" + (f", {rec.header[0]} {rec.header[1:]}" if rec.header else ", no header"))
    o(f"struct {rec.name} {{")
    o(f'    static constexpr const char* NAME = "{rec.name}";')
    if fixed:
        o(f"    static constexpr int LENGTH = {rec.fixed_size()};")
    else:
        o(f"    // The wire size with every text and list empty.")
        o(f"    static constexpr int MIN_LENGTH = {rec.fixed_size()};")
    if rec.has_cmd:
        o(f"    static constexpr uint8_t CMD = {rec.header[1]};")
        o(f"    static constexpr uint8_t SUBCMD = {rec.header[2]};")
    elif rec.header:
        o(f"    static constexpr uint8_t TYPE = {rec.header[1]};")
    if fixed:
        ranges = secrets_of_fixed(rec)
        if ranges:
            body = ", ".join(f"{{{a}, {b}}}" for a, b in ranges)
            o(f"    static constexpr HexMaskRange SECRETS[] = {{{body}}};")
            o(f"    static constexpr size_t SECRET_COUNT = {len(ranges)};")
        else:
            o(f"    static constexpr const HexMaskRange* SECRETS = nullptr;")
            o(f"    static constexpr size_t SECRET_COUNT = 0;")
    if rec.rule == "padded":
        o("    // ReadData answers LENGTH whatever it was given.")
        o("    static constexpr bool PADDED = true;")
    o()
    if rec.has_cmd:
        o("    tagCmdHead Head;")
    for f in rec.fields:
        o(f"    {member_decl(f, records)}")
    o()
    o(f"    {rec.name}() {{ Clear(); }}")
    o("    void Clear();")
    if fixed:
        o("    int GetLength() const { return LENGTH; }")
    else:
        o("    int GetLength() const;")
    if rec.rule == "padded":
        o("    // Always LENGTH: short data fills the front, the rest stays zero; a length of 0 reads")
        o("    // LENGTH bytes.")
    else:
        o("    // The bytes consumed, or 0 when the data does not fit; a length of 0 reads without a bound.")
    o("    int ReadData(const char* data, int length = 0, int reserved = 0);")
    o("    // Reads the record at the start of data without asking that it ends there (records carried in")
    o("    // a block); 0 when it does not fit in length bytes. Always bounded, a length of 0 included.")
    o("    int ReadFrom(const char* data, int length, int reserved = 0);")
    o("    bool ReadFields(RecordIn& in, int reserved);")
    if fixed:
        o("    const char* GetBuffer(int /*reserved*/ = 0) const { return reinterpret_cast<const char*>(this); }")
    else:
        o("    // Rebuilt by each call; length and count fields are set from what the record holds.")
        o("    const char* GetBuffer(int reserved = 0);")
    o("    // Hex dump of a packet of this record with its secrets hidden.")
    o("    static std::string Dump(const char* data, int length);")
    if not fixed:
        setters = [f for f in rec.fields if f.kind in ("text", "bytes")]
        for f in setters:
            o(f"    // Sets the text and its length field, cut to what the field can say.")
            o(f"    void Set{f.name}(const std::string& value);")
        o()
        o("private:")
        o("    std::string m_Buffer;")
    o("};")
    if fixed:
        o("#pragma pack(pop)")
        o(f"static_assert(sizeof({rec.name}) == {rec.fixed_size()});")
    o()


def read_field_code(o, f, records, indent="    "):
    if f.kind == "int":
        o(f"{indent}if (!in.Int({f.name}))")
        o(f"{indent}    return false;")
    elif f.kind == "double":
        o(f"{indent}if (!in.Double({f.name}))")
        o(f"{indent}    return false;")
    elif f.kind in ("chars", "fixbytes"):
        call = "Chars" if f.kind == "chars" else "FixedBytes"
        if f.secret:
            o(f"{indent}in.Secret(in.Pos(), {f.n});")
        o(f"{indent}if (!in.{call}({f.name}, {f.n}))")
        o(f"{indent}    return false;")
    elif f.kind in ("text", "bytes"):
        if f.secret or f.carries:
            o(f"{indent}{{")
            o(f"{indent}    const int at = in.Pos();")
            o(f"{indent}    if (!in.Bytes({f.name}, {f.count}))")
            o(f"{indent}        return false;")
            if f.secret:
                o(f"{indent}    in.Secret(at, static_cast<int>({f.name}.size()));")
            if f.carries:
                cname, off = f.carries
                o(f"{indent}    if (in.WantsSecrets() && {f.name}.size() > {off})")
                o(f"{indent}        AddCarriedSecrets(*in.Secrets(), at + {off}, static_cast<int>({f.name}.size()) - {off},")
                o(f"{indent}                          {cname}::SECRETS, {cname}::SECRET_COUNT);")
            o(f"{indent}}}")
        else:
            o(f"{indent}if (!in.Bytes({f.name}, {f.count}))")
            o(f"{indent}    return false;")
    elif f.kind == "record":
        o(f"{indent}if (!{f.name}.ReadFields(in, reserved))")
        o(f"{indent}    return false;")
    elif f.kind == "list":
        if f.elem in INT_TYPES:
            ctype, width = INT_TYPES[f.elem]
            o(f"{indent}if (!in.Fits(static_cast<int64_t>({f.count}) * {width}))")
            o(f"{indent}    return false;")
            o(f"{indent}{f.name}.resize({f.count});")
            o(f"{indent}for ({ctype}& value : {f.name})")
            o(f"{indent}    in.Int(value);")
        else:
            elem = records[f.elem]
            if f.partial:
                # The elements that fit are read; the record then fails its end test, with its line.
                o(f"{indent}for (int i = 0; i < static_cast<int>({f.count}) && in.Fits({f.elem}::LENGTH); ++i) {{")
                o(f"{indent}    {f.name}.emplace_back();")
                o(f"{indent}    {f.name}.back().ReadFields(in, reserved);")
                o(f"{indent}}}")
                return
            if elem.fixed:
                # A count larger than the bytes left cannot hold: refuse before making elements.
                o(f"{indent}if (!in.Fits(static_cast<int64_t>({f.count}) * {f.elem}::LENGTH))")
                o(f"{indent}    return false;")
                o(f"{indent}{f.name}.reserve({f.count});")
            o(f"{indent}for (int i = 0; i < static_cast<int>({f.count}); ++i) {{")
            o(f"{indent}    {f.name}.emplace_back();")
            o(f"{indent}    if (!{f.name}.back().ReadFields(in, reserved))")
            o(f"{indent}        return false;")
            o(f"{indent}}}")


def emit_code(o, rec, records):
    n = rec.name
    fixed = rec.fixed
    secret = has_secrets(rec, records)
    # Clear
    o(f"void {n}::Clear() {{")
    if fixed:
        o(f"    std::memset(static_cast<void*>(this), 0, LENGTH);")
    else:
        if rec.has_cmd:
            o("    Head.Clear();")
        for f in rec.fields:
            if f.kind in ("int", "double"):
                o(f"    {f.name} = 0;")
            elif f.kind in ("chars", "fixbytes"):
                o(f"    std::memset({f.name}, 0, sizeof({f.name}));")
            elif f.kind == "record":
                o(f"    {f.name}.Clear();")
            else:
                o(f"    {f.name}.clear();")
        o("    m_Buffer.clear();")
    if rec.has_cmd:
        o("    Head.Cmd = CMD;")
        o("    Head.SubCmd = SUBCMD;")
    o("}")
    o()
    # ReadFields
    o(f"bool {n}::ReadFields(RecordIn& in, int reserved) {{")
    if fixed:
        o("    (void)reserved;")
        o("    if (!in.Fits(LENGTH))")
        o("        return false;")
        o("    std::memcpy(static_cast<void*>(this), in.Here(), LENGTH);")
        pos = 2 if rec.has_cmd else 0
        for f in rec.fields:
            if f.kind == "chars":
                o(f"    {f.name}[{f.n - 1}] = 0;")
        for a, b in secrets_of_fixed(rec):
            o(f"    in.Secret(in.Pos() + {a}, {b});")
        o("    in.Skip(LENGTH);")
        o("    return true;")
    else:
        if rec.has_cmd:
            o("    if (!in.Head(Head, reserved))")
            o("        return false;")
        else:
            o("    (void)reserved;")
        for f in rec.fields:
            read_field_code(o, f, records)
        o("    return true;")
    o("}")
    o()
    # ReadData
    level = f"LogLevel::{rec.log_level}"
    o(f"int {n}::ReadData(const char* data, int length, int reserved) {{")
    o("    Clear();")
    if fixed and rec.rule == "padded":
        # Short data fills the front of the record and leaves the rest zero; nothing past it is read.
        o("    const int taken = length == 0 ? LENGTH : std::clamp(length, 0, LENGTH);")
        o("    char whole[LENGTH] = {};")
        o("    if (taken > 0)")
        o("        std::memcpy(whole, data, static_cast<size_t>(taken));")
        o("    RecordIn in(whole, LENGTH);")
        o("    ReadFields(in, reserved);")
        o("    if (length != 0 && length != LENGTH)")
        o(f"        LogRecordError(NAME, data, std::max(length, 0), SECRETS, SECRET_COUNT, {level});")
        o("    return LENGTH;")
    elif fixed:
        if rec.rule == "exact":
            o("    if (length != 0 && length != LENGTH)")
            o("        return 0;")
        else:
            o("    if (length != 0 && length < LENGTH)")
            o("        return 0;")
        o("    RecordIn in(data, length);")
        o("    ReadFields(in, reserved);")
        if rec.rule == "tolerant":
            o("    if (length != 0 && length != LENGTH)")
            o(f"        LogRecordError(NAME, data, length, SECRETS, SECRET_COUNT, {level});")
        o("    return LENGTH;")
    else:
        if rec.rule == "tolerant":
            o("    if (length != 0 && length < GetLength())")
            o("        return 0;")
        if secret:
            o("    std::vector<HexMaskRange> secrets;")
            o("    RecordIn in(data, length, &secrets);")
        else:
            o("    RecordIn in(data, length);")
        o("    if (!ReadFields(in, reserved))")
        o("        return 0;")
        # A partial list that holds fewer elements than its count says did not fit: the given
        # length is tested against the count, not only against what was read.
        short = "".join(f" || {f.name}.size() != static_cast<size_t>({f.count})"
                        for f in rec.fields if f.partial)
        o(f"    if (length != 0 && (in.Pos() != length{short})) {{")
        if secret:
            o(f"        LogRecordError(NAME, data, length, secrets, {level});")
        else:
            o(f"        LogRecordError(NAME, data, length, nullptr, 0, {level});")
        if rec.rule == "exact":
            o("        return 0;")
        o("    }")
        o("    return in.Pos();")
    o("}")
    o()
    o(f"int {n}::ReadFrom(const char* data, int length, int reserved) {{")
    o("    Clear();")
    o("    RecordIn in = RecordIn::Within(data, length);")
    o("    return ReadFields(in, reserved) ? in.Pos() : 0;")
    o("}")
    o()
    # Dump
    o(f"std::string {n}::Dump(const char* data, int length) {{")
    if not secret:
        o("    return RecordDump(data, length, nullptr, 0);")
    elif fixed:
        o("    return RecordDump(data, length, SECRETS, SECRET_COUNT);")
    else:
        o("    // Walk the fields to find the secrets; whatever lies past a field that does not fit is hidden too.")
        o("    std::vector<HexMaskRange> secrets;")
        o(f"    {n} probe;")
        o("    RecordIn in = RecordIn::Within(data, length, &secrets);")
        o("    if (!probe.ReadFields(in, 0) && length > in.Pos())")
        o("        secrets.push_back({static_cast<size_t>(in.Pos()), static_cast<size_t>(length - in.Pos())});")
        o("    return RecordDump(data, length, secrets);")
    o("}")
    o()
    if fixed:
        return
    # GetLength
    o(f"int {n}::GetLength() const {{")
    o("    int64_t length = MIN_LENGTH;")
    for f in rec.fields:
        if f.kind in ("text", "bytes"):
            o(f"    length += ClampedCount<{f.count_field.ctype}>({f.name}.size());")
        elif f.kind == "list":
            cnt = f"ClampedCount<{f.count_field.ctype}>({f.name}.size())"
            if f.elem in INT_TYPES:
                o(f"    length += static_cast<int64_t>({cnt}) * {INT_TYPES[f.elem][1]};")
            elif records[f.elem].fixed:
                o(f"    length += static_cast<int64_t>({cnt}) * {f.elem}::LENGTH;")
            else:
                o(f"    for (size_t i = 0, n = {cnt}; i < n; ++i)")
                o(f"        length += {f.name}[i].GetLength();")
        elif f.kind == "record" and not records[f.elem].fixed:
            o(f"    length += {f.name}.GetLength() - {f.elem}::MIN_LENGTH;")
    o("    return static_cast<int>(length);")
    o("}")
    o()
    # GetBuffer
    o(f"const char* {n}::GetBuffer(int reserved) {{")
    o("    (void)reserved;")
    for f in rec.fields:
        if f.variable:
            o(f"    {f.count} = ClampedCount<{f.count_field.ctype}>({f.name}.size());")
    o("    m_Buffer.assign(static_cast<size_t>(GetLength()), '\\0');")
    o("    RecordOut out(m_Buffer);")
    if rec.has_cmd:
        o("    out.Bytes(Head.GetBuffer(), 2);")
    for f in rec.fields:
        if f.kind == "int":
            o(f"    out.Int({f.name});")
        elif f.kind == "double":
            o(f"    out.Double({f.name});")
        elif f.kind in ("chars", "fixbytes"):
            o(f"    out.Bytes({f.name}, {f.n});")
        elif f.kind in ("text", "bytes"):
            o(f"    out.Bytes({f.name}.data(), static_cast<int>({f.count}));")
        elif f.kind == "record" and records[f.elem].fixed:
            o(f"    out.Bytes({f.name}.GetBuffer(), {f.elem}::LENGTH);")
        elif f.kind == "record":
            o(f"    {{")
            o(f"        const int size = {f.name}.GetLength();")
            o(f"        out.Bytes({f.name}.GetBuffer(), size);")
            o(f"    }}")
        elif f.elem in INT_TYPES:
            o(f"    for (size_t i = 0; i < {f.count}; ++i)")
            o(f"        out.Int({f.name}[i]);")
        elif records[f.elem].fixed:
            o(f"    for (size_t i = 0; i < {f.count}; ++i)")
            o(f"        out.Bytes({f.name}[i].GetBuffer(), {f.elem}::LENGTH);")
        else:
            o(f"    for (size_t i = 0; i < {f.count}; ++i) {{")
            o(f"        const int size = {f.name}[i].GetLength();")
            o(f"        out.Bytes({f.name}[i].GetBuffer(), size);")
            o(f"    }}")
    o("    return m_Buffer.data();")
    o("}")
    o()
    for f in rec.fields:
        if f.kind in ("text", "bytes"):
            o(f"void {n}::Set{f.name}(const std::string& value) {{")
            o(f"    {f.count} = ClampedCount<{f.count_field.ctype}>(value.size());")
            o(f"    {f.name}.assign(value.data(), {f.count});")
            o("}")
            o()


GENERATED = "// Generated by tools/recordgen from {src}; do not edit."


def family_deps(fam_records, records):
    deps = set()
    for rec in fam_records:
        for f in rec.fields:
            if f.kind in ("list", "record") and f.elem in records:
                deps.add(records[f.elem].family)
            if f.carries:
                deps.add(records[f.carries[0]].family)
    return deps


def emit_family(family, names, records, directives, src, prefix, prefixes=None):
    fam = [records[n] for n in names]
    files = {}
    # header
    o = Out()
    o(GENERATED.format(src=src))
    o("#pragma once")
    o('#include "ShareDefine/Records/RecordCodec.h"')
    for dep in sorted(family_deps(fam, records) - {family}):
        o(f'#include "{(prefixes or {}).get(dep, prefix)}{dep}.h"')
    o()
    o("#include <cstdint>")
    o("#include <string>")
    o("#include <vector>")
    o()
    # Elements must be complete before the records that list them.
    emitted = set()

    def emit(rec):
        if rec.name in emitted:
            return
        emitted.add(rec.name)
        for f in rec.fields:
            if f.kind in ("list", "record") and f.elem in records and records[f.elem].family == family:
                emit(records[f.elem])
            if f.carries and records[f.carries[0]].family == family:
                emit(records[f.carries[0]])
        emit_struct(o, rec, records)

    for rec in fam:
        emit(rec)
    o("// Every record of the family, for code that visits them all (tests, fuzzing).")
    o(f"#define {family.upper()}_RECORDS(X) \\")
    o(" \\\n".join(f"    X({r.name})" for r in fam))
    files[f"{family}.h"] = o.text()
    # code
    o = Out()
    o(GENERATED.format(src=src))
    o(f'#include "{prefix}{family}.h"')
    o()
    if any(r.rule == "padded" for r in fam):
        o("#include <algorithm>")
    o("#include <cstring>")
    o()
    for rec in fam:
        emit_code(o, rec, records)
    files[f"{family}.cpp"] = o.text()
    viewed = [r for r in fam if r.module]
    if viewed:
        files.update(emit_views(family, viewed, records, src, prefix))
        # A family with its own dispatcher is a whole script module; the families of a catalogue
        # get their module's declarations from the catalogue instead.
        if "dispatch" in directives:
            files[f"{family}Views.i"] = emit_swig_views(viewed, records, [family], src, prefix)
    if "dispatch" in directives:
        files.update(emit_dispatch(family, directives["dispatch"], [r for r in fam if r.has_cmd], src, prefix))
    return files


def view_name(rec):
    return "IPY_" + rec.short


def emit_views(family, viewed, records, src, prefix):
    h = Out()
    h(GENERATED.format(src=src))
    h("#pragma once")
    h('#include "ShareDefine/Records/RecordCodec.h"')
    h()
    h("#include <cstdint>")
    h()
    for rec in viewed:
        h(f"struct {rec.name};")
    h()
    h("// The one static instance of each record that the scripts read, and its module function.")
    for rec in viewed:
        h(f"{rec.name}* Get{rec.name}();")
    h()
    h("// Stateless views: every getter reads the static instance at the moment of the call.")
    for rec in viewed:
        h(f"// {rec.module}")
        h(f"class {view_name(rec)} {{")
        h("public:")
        for f in rec.fields:
            sig = getter_signature(f, records)
            if sig:
                h(f"    {sig[0]} Get{f.name}({sig[1]}) const;")
        h("};")
        h()
    c = Out()
    c(GENERATED.format(src=src))
    c(f'#include "{prefix}{family}Views.h"')
    c(f'#include "{prefix}{family}.h"')
    if any(f.getter == "checked" for r in viewed for f in r.fields):
        c('#include "Platform/Exception.h"')
    c()
    c("#include <cstring>")
    c()
    c("namespace {")
    for rec in viewed:
        c(f"{rec.name} s_{rec.name};")
    if any(f.kind == "chars" or (f.kind in ("text", "bytes") and f.getter == "zero")
           for r in viewed for f in r.fields if getter_signature(f, records)):
        c("// The text of a fixed or counted text up to its first zero byte.")
        c("RecordText UpToZero(const char* text, size_t size) {")
        c("    const void* zero = std::memchr(text, 0, size);")
        c("    return RecordText(text, zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : size);")
        c("}")
    c("} // namespace")
    c()
    for rec in viewed:
        c(f"{rec.name}* Get{rec.name}() {{")
        c(f"    return &s_{rec.name};")
        c("}")
    c()
    for rec in viewed:
        v = view_name(rec)
        for f in rec.fields:
            sig = getter_signature(f, records)
            if not sig:
                continue
            c(f"{sig[0]} {v}::Get{f.name}({sig[1]}) const {{")
            inst = f"Get{rec.name}()->{f.name}"
            if f.kind == "int":
                c(f"    return {inst};")
            elif f.kind == "double":
                c(f"    return {inst};")
            elif f.kind == "chars":
                c(f"    return UpToZero({inst}, sizeof({rec.name}::{f.name}));")
            elif f.kind in ("text", "bytes"):
                if f.getter == "zero":
                    c(f"    return UpToZero({inst}.data(), {inst}.size());")
                else:
                    c(f"    return {inst};")
            elif f.kind == "list" and f.elem in INT_TYPES:
                c(f"    const auto& list = {inst};")
                if f.getter == "checked":
                    emit_index_check(c, v, f)
                    c(f"    return list[static_cast<size_t>(index)];")
                else:
                    c(f"    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : 0;")
            elif f.getter == "checked":
                elem = records[f.elem]
                c(f"    // One static element and one view serve every index: each call overwrites the element.")
                c(f"    const auto& list = {inst};")
                emit_index_check(c, v, f)
                c(f"    {f.elem}* item = Get{f.elem}();")
                c(f"    item->Clear();")
                c(f"    *item = list[static_cast<size_t>(index)];")
                c(f"    static {view_name(elem)} view;")
                c(f"    return &view;")
            else:
                elem = records[f.elem]
                c(f"    // The element is copied into the static instance of its record; outside the list that")
                c(f"    // instance is left cleared.")
                c(f"    const auto& list = {inst};")
                c(f"    {f.elem}* item = Get{f.elem}();")
                c(f"    item->Clear();")
                c(f"    if (index >= 0 && static_cast<size_t>(index) < list.size())")
                c(f"        *item = list[static_cast<size_t>(index)];")
                c(f"    static {view_name(elem)} view;")
                c(f"    return &view;")
            c("}")
            c()
    return {f"{family}Views.h": h.text(), f"{family}Views.cpp": c.text()}


# How a view getter's C++ return type reads in the script binding's declarations.
SWIG_TYPES = {"int": "int", "uint32_t": "DWORD", "int32_t": "int", "double": "double",
              "RecordText": "std::string", "RecordBytes": "BinaryData"}


def emit_swig_views(viewed, records, families, src, prefix):
    """The script module's declarations: per viewed record its module function, then its view."""
    o = Out()
    o(GENERATED.format(src=src))
    o("%{")
    for fam in families:
        o(f'#include "{prefix}{fam}Views.h"')
    o("%}")
    o()
    for rec in viewed:
        view = view_name(rec)
        o(f"struct {rec.name};")
        o(f"{rec.name}* Get{rec.name}();")
        o(f"class {view} {{")
        o("public:")
        for f in rec.fields:
            sig = getter_signature(f, records)
            if not sig:
                continue
            ret = SWIG_TYPES.get(sig[0], sig[0])
            o(f"    {ret} Get{f.name}({sig[1]}) const;")
        o("};")
        o()
    return o.text()


def emit_index_check(c, view, f):
    # Only what was read is in the list, whatever its count field says.
    c(f"    if (index < 0 || static_cast<size_t>(index) >= list.size()) {{")
    c(f'        LogError("assert fail: (%s)", "{view}::Get{f.name} index < {f.count}");')
    c(f'        throw Exception("{view}::Get{f.name}: index out of range");')
    c(f"    }}")


def getter_signature(f, records):
    if f.getter == "-" or f.kind == "fixbytes":
        return None
    if f.kind == "int":
        return (GETTER_INT[f.itype], "")
    if f.kind == "double":
        return ("double", "")
    if f.kind == "chars":
        return ("RecordText", "")
    if f.kind in ("text", "bytes"):
        return ("RecordText" if f.kind == "text" or f.getter == "zero" else "RecordBytes", "")
    if f.elem in INT_TYPES:
        return (GETTER_INT[f.elem], "int index")
    elem = records[f.elem]
    if not elem.module:
        raise TableError(f"{f.where}: element {f.elem} of a viewed list needs a module too")
    return (f"{view_name(elem)}*", "int index")


def emit_entry_struct(h, name, extra, dump_note):
    """The dispatcher's entry: its header bytes and names, then the extra lines, then its callbacks."""
    h(f"struct {name}Entry {{")
    h("    uint8_t Cmd;")
    h("    uint8_t SubCmd;")
    h("    const char* Record;")
    h("    const char* Closure;")
    for line in extra:
        h(line)
    h(f"    bool (*IsBound)(const {name}Closures& closures);")
    h("    // Reads the packet into a record of its own and hands it to the bound closure; false when it")
    h("    // does not read.")
    h(f"    bool (*ReadAndCall)(const {name}Closures& closures, int index, const char* data, int length);")
    h("    // Reads the packet into the record's static instance; the bytes consumed or 0.")
    h("    int (*ReadStatic)(const char* data, int length);")
    h(f"    // {dump_note}")
    h("    std::string (*Dump)(const char* data, int length);")
    h("};")


def emit_entry_templates(c, name):
    """Opens the dispatcher's anonymous namespace with the callbacks an entry points at."""
    c("namespace {")
    c(f"using Closures = {name}Closures;")
    c()
    c("template <class R, TPacketClosure<R> Closures::*Member> bool IsBound(const Closures& closures) {")
    c("    return (closures.*Member).IsBound();")
    c("}")
    c()
    c("template <class R, TPacketClosure<R> Closures::*Member>")
    c("bool ReadAndCall(const Closures& closures, int index, const char* data, int length) {")
    c("    R record;")
    c("    if (!record.ReadData(data, length, 0))")
    c("        return false;")
    c("    (closures.*Member)(index, record);")
    c("    return true;")
    c("}")
    c()
    c("template <class R, R* (*Instance)()> int ReadStatic(const char* data, int length) {")
    c("    return Instance()->ReadData(data, length, 0);")
    c("}")
    c()


def emit_entry_lookup(c, name, keys):
    """Find<name> as a switch on the two header bytes and <name>Entries; keys[i] is the
    (Cmd, SubCmd) of kEntries[i]."""
    c(f"const {name}Entry* Find{name}(uint8_t cmd, uint8_t subCmd) {{")
    c("    switch (cmd) {")
    groups = {}
    for i, (cmd, sub) in enumerate(keys):
        groups.setdefault(cmd, []).append((sub, i))
    for cmd in sorted(groups):
        c(f"    case {cmd}:")
        c("        switch (subCmd) {")
        for sub, i in sorted(groups[cmd]):
            c(f"        case {sub}:")
            c(f"            return &kEntries[{i}];")
        c("        }")
        c("        return nullptr;")
    c("    }")
    c("    return nullptr;")
    c("}")
    c()
    c(f"const {name}Entry* {name}Entries(int& count) {{")
    c("    count = static_cast<int>(sizeof(kEntries) / sizeof(kEntries[0]));")
    c("    return kEntries;")
    c("}")


def write_outputs(out, outputs, list_only):
    """With list_only, prints the paths it would write; otherwise writes every output under out."""
    if list_only:
        print(";".join(os.path.join(out, n) for n in sorted(outputs)))
        return
    os.makedirs(out, exist_ok=True)
    for name, text in outputs.items():
        path = os.path.join(out, name)
        # Unchanged files keep their time stamps, so a table edit rebuilds only what it touched.
        if os.path.exists(path):
            with open(path, encoding="utf-8") as fh:
                if fh.read() == text:
                    continue
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(text)


def emit_dispatch(family, name, recs, src, prefix):
    h = Out()
    h(GENERATED.format(src=src))
    h("#pragma once")
    h('#include "ShareDefine/Records/PacketClosure.h"')
    h()
    h("#include <cstdint>")
    h("#include <string>")
    h()
    for rec in recs:
        h(f"struct {rec.name};")
    h()
    h(f"// One closure per record, named On + the record name without tag; all start unbound.")
    h(f"struct {name}Closures {{")
    for rec in recs:
        h(f"    TPacketClosure<{rec.name}> On{rec.short};")
    h("};")
    h()
    emit_entry_struct(h, name, [], "The packet's hex dump with the record's secrets hidden.")
    h()
    h(f"// Every dispatched record with its closure.")
    h(f"#define {name.upper()}_CLOSURES(X) \\")
    h(" \\\n".join(f"    X({r.name}, On{r.short})" for r in recs))
    h()
    h(f"// The entry of a packet by its two header bytes, or null when the catalogue does not list it.")
    h(f"const {name}Entry* Find{name}(uint8_t cmd, uint8_t subCmd);")
    h(f"// Every entry, in table order.")
    h(f"const {name}Entry* {name}Entries(int& count);")
    c = Out()
    c(GENERATED.format(src=src))
    c(f'#include "{prefix}{family}Dispatch.h"')
    c(f'#include "{prefix}{family}.h"')
    c(f'#include "{prefix}{family}Views.h"')
    c()
    emit_entry_templates(c, name)
    c("#define ENTRY(CMD, SUB, R, ON) \\")
    c("    { CMD, SUB, #R, #ON, &IsBound<R, &Closures::ON>, &ReadAndCall<R, &Closures::ON>, \\")
    c("      &ReadStatic<R, &Get##R>, &R::Dump }")
    c()
    c(f"const {name}Entry kEntries[] = {{")
    for rec in recs:
        c(f"    ENTRY({rec.header[1]}, {rec.header[2]}, {rec.name}, On{rec.short}),")
    c("};")
    c("#undef ENTRY")
    c("} // namespace")
    c()
    emit_entry_lookup(c, name, [rec.header[1:] for rec in recs])
    seen = {}
    for rec in recs:
        key = rec.header[1:]
        if key in seen:
            raise TableError(f"{rec.where}: {rec.name} has the header of {seen[key]}")
        seen[key] = rec.name
        if not rec.module:
            raise TableError(f"{rec.where}: a dispatched record needs its module (static instance)")
    return {f"{family}Dispatch.h": h.text(), f"{family}Dispatch.cpp": c.text()}


def read_used_tables(tables, families, records, prefix):
    """Reads the tables that "#!uses" names for their records only: their code is generated in their
    own folder. Answers the include prefix of each such family: the using table's prefix followed
    by the used table's folder relative to it."""
    prefixes = {}
    known = {family for family, _, _, _ in families}
    pending = [(path, prefix, rel) for path, (_, _, directives, _) in zip(tables, families)
               for rel in directives.get("uses", [])]
    while pending:
        using, base, rel = pending.pop(0)
        path = os.path.join(os.path.dirname(using), rel)
        family = os.path.splitext(os.path.basename(path))[0]
        if family in known:
            continue
        if not os.path.isfile(path):
            raise TableError(f"{using}: the used table {rel} does not exist")
        known.add(family)
        folder = os.path.normpath(os.path.join(base, os.path.dirname(rel)))
        own = "" if folder == "." else folder + "/"
        prefixes[family] = own
        _, directives = parse_table(path, records, [])
        pending += [(path, own, r) for r in directives.get("uses", [])]
    return prefixes


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--include-prefix", default="")
    ap.add_argument("--list-outputs", action="store_true")
    ap.add_argument("tables", nargs="+")
    args = ap.parse_args()
    records, order = {}, []
    families = []
    try:
        for path in args.tables:
            start = len(order)
            family, directives = parse_table(path, records, order)
            families.append((family, order[start:], directives, os.path.basename(path)))
        prefixes = read_used_tables(args.tables, families, records, args.include_prefix)
        check(records)
        outputs = {}
        for family, names, directives, src in families:
            outputs.update(emit_family(family, names, records, directives, src, args.include_prefix, prefixes))
    except TableError as e:
        print(f"recordgen: {e}", file=sys.stderr)
        return 1
    write_outputs(args.out, outputs, args.list_outputs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
