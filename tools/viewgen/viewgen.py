#!/usr/bin/env python3
"""Turns the script views' method tables (tab-separated, one row per script method) into C++, SWIG
declarations and the rows the table-driven binding tests walk.

Usage:
  viewgen.py --out DIR TABLE.methods.tsv...

A table <Name>.methods.tsv yields, in DIR:
  <Name>_methods.h    per class a macro <Class>_METHODS (or <Class>_<P>_METHODS): the declarations of every method of the
                      table, in table order, for the class body of the hand-written header;
  <Name>_methods.cpp  the bodies of the generated methods;
  <Class>[_<P>]_methods.i  per class the declarations the script module sees, %included inside the class
                      of the module's .i file;
  <Name>_methods.py   METHODS: per class its guard and its rows, for the binding tests.

Table format (lines starting with "#" are comments):
  @include <header>           a header the generated bodies need (any number, before the classes)
  @class <Class> [guard=<m>] [object=<e>] [part=<P>]
                              starts a class; <m> is what every guarded method checks after recording
                              its name (default m_Instance; empty: record only), <e> the object it
                              forwards to (default <m>). A class whose methods stand in several
                              tables names each table's share: the macro is then <Class>_<P>_METHODS
                              and the declarations <Class>_<P>_methods.i.
  the column row              method returns args kind target flags (once, before the first row)
  rows:
    method   the script method's name
    returns  void int bool double DWORD WORD BYTE text bytes, a pointer type (IPY_Player*), or a plain
             record or script value class (tagX, IPY_X without '*': a copy the script owns, taken as
             const T& when an argument)
    args     comma-separated "type name" or "type name=default"; types as for returns plus char*
    kind     call  forwards the arguments to <guard>-><target>(...) and returns its result
             view  as call; the object pointer it gives is returned as its view (GetInterface), or None
             get   returns the field or expression <guard>-><target>
             set   stores the one argument into <guard>-><target>
             hand  written by hand (real logic); only declared here
    target   the native operation or field; empty means the method's own name
    flags    space-separated: virtual, override, noguard (records nothing, checks nothing),
             name=<text> (the call name recorded, when it differs from Class::method),
             on=<expr> (forward to what <expr> gives instead of the class object: a hand-written
             member that makes its own check; the method records its name again after it)
"""
import argparse
import os
import re
import sys

COLUMNS = ["method", "returns", "args", "kind", "target", "flags"]
KINDS = {"call", "view", "get", "set", "hand"}
SCALARS = {"void", "int", "bool", "double", "DWORD", "WORD", "BYTE"}
IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
POINTER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*\*$")
# A plain record or a script value class (an IPY_ name without '*') the script owns, passed in and
# returned by value (a copy).
RECORD = re.compile(r"^(tag|IPY_)[A-Za-z0-9_]+$")


class TableError(Exception):
    pass


def cpp_type(t, where, is_arg):
    if t in SCALARS:
        return t
    if t == "text":
        if is_arg:
            raise TableError(f"{where}: an argument text is char*")
        return "std::string"
    if t == "bytes":
        if is_arg:
            raise TableError(f"{where}: bytes is a result type")
        return "BinaryData"
    if t == "char*":
        if not is_arg:
            raise TableError(f"{where}: a returned text is 'text'")
        return "const char*"
    if POINTER.match(t):
        return t
    if RECORD.match(t):
        return f"const {t}&" if is_arg else t
    raise TableError(f"{where}: unknown type '{t}'")


def swig_type(t, is_arg=False):
    if RECORD.match(t):
        return f"const {t}&" if is_arg else t
    return {"text": "std::string", "bytes": "BinaryData"}.get(t, t)


class Arg:
    def __init__(self, cell, where):
        cell = cell.strip()
        default = None
        if "=" in cell:
            cell, default = (s.strip() for s in cell.split("=", 1))
        words = cell.rsplit(" ", 1)
        if len(words) != 2 or not IDENT.match(words[1]):
            raise TableError(f"{where}: argument '{cell}' is not 'type name'")
        self.type = words[0].replace(" *", "*").strip()
        self.name = words[1]
        self.default = default
        self.cpp = cpp_type(self.type, where, True)
        if self.type == "void":
            raise TableError(f"{where}: void argument")

    def decl(self, cpp, with_default):
        t = self.cpp if cpp else swig_type(self.type, True)
        d = f" = {self.default}" if with_default and self.default is not None else ""
        return f"{t} {self.name}{d}"

    def passed(self):
        # A None text reaches the native operation as an empty one, never as a null pointer.
        return f"ScriptText({self.name})" if self.type == "char*" else self.name


class Method:
    def __init__(self, cls, cells, where):
        cells = cells + [""] * (len(COLUMNS) - len(cells))
        self.name, self.returns, args, self.kind, self.target, flags = (c.strip() for c in cells)
        if not IDENT.match(self.name):
            raise TableError(f"{where}: bad method name '{self.name}'")
        if self.kind not in KINDS:
            raise TableError(f"{where}: unknown kind '{self.kind}'")
        self.ret_cpp = cpp_type(self.returns, where, False)
        self.args = [Arg(a, where) for a in args.split(",")] if args.strip() else []
        self.flags = set()
        self.on = None
        self.call_name = f"{cls.name}::{self.name}"
        for f in flags.split():
            if f.startswith("name="):
                self.call_name = f[5:]
            elif f.startswith("on="):
                self.on = f[3:]
            elif f in ("virtual", "override", "noguard"):
                self.flags.add(f)
            else:
                raise TableError(f"{where}: unknown flag '{f}'")
        if "virtual" in self.flags and "override" in self.flags:
            raise TableError(f"{where}: virtual and override together")
        if not self.target:
            self.target = self.name
        if self.kind == "view" and not POINTER.match(self.returns):
            raise TableError(f"{where}: a view method returns a view pointer")
        if self.kind == "set" and (len(self.args) != 1 or self.returns != "void"):
            raise TableError(f"{where}: a set method takes one argument and returns nothing")
        if self.kind == "get" and (self.args or self.returns == "void"):
            raise TableError(f"{where}: a get method takes nothing and returns a value")
        seen = False
        for a in self.args:
            if a.default is None and seen:
                raise TableError(f"{where}: an argument without default follows one with a default")
            seen = seen or a.default is not None
        self.where = where

    def cpp_decl(self):
        args = ", ".join(a.decl(True, True) for a in self.args)
        pre = "virtual " if "virtual" in self.flags else ""
        post = " override" if "override" in self.flags else ""
        return f"{pre}{self.ret_cpp} {self.name}({args}){post};"

    def swig_decl(self):
        args = ", ".join(a.decl(False, True) for a in self.args)
        pre = "virtual " if self.flags & {"virtual", "override"} else ""
        return f"  {pre}{swig_type(self.returns)} {self.name}({args});"

    def body(self, cls):
        args = ", ".join(a.decl(True, False) for a in self.args)
        out = [f"{self.ret_cpp} {cls.name}::{self.name}({args}) {{"]
        g = cls.object
        if "noguard" not in self.flags:
            if cls.guard:
                out.append(f'    IPY_GUARD("{self.call_name}", {cls.guard});')
            else:
                out.append(f'    RecordScriptCall("{self.call_name}");')
        if self.on:
            out.append(f"    auto* target = {self.on};")
            out.append(f'    RecordScriptCall("{self.call_name}");')
            g = "target"
        passed = ", ".join(a.passed() for a in self.args)
        if self.kind == "call":
            expr = f"{g}->{self.target}({passed})"
            if self.returns == "void":
                out.append(f"    {expr};")
            elif self.returns in SCALARS:
                out.append(f"    return static_cast<{self.ret_cpp}>({expr});")
            else:
                out.append(f"    return {expr};")
        elif self.kind == "view":
            out.append(f"    auto* found = {g}->{self.target}({passed});")
            out.append("    return found ? found->GetInterface() : nullptr;")
        elif self.kind == "get":
            expr = f"{g}->{self.target}"
            if self.returns in SCALARS:
                out.append(f"    return static_cast<{self.ret_cpp}>({expr});")
            else:
                out.append(f"    return {expr};")
        elif self.kind == "set":
            field = f"{g}->{self.target}"
            out.append(f"    {field} = static_cast<std::remove_reference_t<decltype({field})>>"
                       f"({self.args[0].passed()});")
        out.append("}")
        return out


class ViewClass:
    def __init__(self, name, guard, obj, part, where):
        if not IDENT.match(name):
            raise TableError(f"{where}: bad class name '{name}'")
        if guard and not IDENT.match(guard):
            raise TableError(f"{where}: bad guard '{guard}'")
        self.name = name
        self.guard = guard
        self.object = obj or guard
        if part and not IDENT.match(part):
            raise TableError(f"{where}: bad part '{part}'")
        self.share = f"{name}_{part}" if part else name
        if not self.object:
            raise TableError(f"{where}: a class without a guard names its object")
        self.methods = []


def read_table(path):
    includes, classes = [], []
    columns = None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            where = f"{path}:{number}"
            if not line.strip() or line.startswith("#"):
                continue
            cells = line.split("\t")
            if cells[0] == "@include":
                if classes:
                    raise TableError(f"{where}: @include after the first class")
                includes.append(cells[1].strip())
                continue
            if cells[0] == "@class":
                opts = dict(o.split("=", 1) for o in cells[2:] if "=" in o)
                classes.append(ViewClass(cells[1].strip(), opts.get("guard", "m_Instance"),
                                         opts.get("object", ""), opts.get("part", ""), where))
                continue
            if columns is None:
                if cells != COLUMNS:
                    raise TableError(f"{where}: the column row must be {' '.join(COLUMNS)}")
                columns = cells
                continue
            if not classes:
                raise TableError(f"{where}: a method row before @class")
            if len(cells) > len(COLUMNS):
                raise TableError(f"{where}: too many cells")
            cls = classes[-1]
            m = Method(cls, cells, where)
            if any(o.name == m.name and [a.type for a in o.args] == [a.type for a in m.args]
                   for o in cls.methods):
                raise TableError(f"{where}: {cls.name}::{m.name} declared twice")
            cls.methods.append(m)
    if not classes:
        raise TableError(f"{path}: no class")
    return includes, classes


def write_file(path, text):
    # Always written: the build compares the outputs' times with the table's.
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def generate(path, out_dir):
    includes, classes = read_table(path)
    base = os.path.basename(path)[: -len(".methods.tsv")]
    banner = f"// Generated by tools/viewgen from {os.path.basename(path)}; do not edit.\n"

    h = [banner, "#pragma once\n"]
    for c in classes:
        decls = [m.cpp_decl() for m in c.methods]
        h.append(f"#define {c.share}_METHODS \\")
        h.extend(f"    {d} \\" for d in decls)
        h.append("    static_assert(true)\n")
    write_file(os.path.join(out_dir, f"{base}_methods.h"), "\n".join(h) + "\n")

    cpp = [banner]
    cpp += [f'#include "{i}"' for i in includes]
    cpp += ['#include "GameLogic/Script/Binding/ScriptGuard.h"', "",
            "#include <type_traits>", ""]
    for c in classes:
        for m in c.methods:
            if m.kind != "hand":
                cpp += m.body(c) + [""]
    write_file(os.path.join(out_dir, f"{base}_methods.cpp"), "\n".join(cpp))

    for c in classes:
        i = [banner] + [m.swig_decl() for m in c.methods]
        write_file(os.path.join(out_dir, f"{c.share}_methods.i"), "\n".join(i) + "\n")

    py = [banner.replace("//", "#", 1), "METHODS = {"]
    for c in classes:
        py.append(f"    {c.name!r}: {{'guard': {c.guard!r}, 'methods': [")
        for m in c.methods:
            args = [(a.type, a.name, a.default) for a in m.args]
            guarded = "noguard" not in m.flags
            py.append(f"        ({m.name!r}, {m.returns!r}, {args!r}, {m.kind!r}, {guarded!r}, "
                      f"{m.call_name!r}),")
        py.append("    ]},")
    py.append("}")
    write_file(os.path.join(out_dir, f"{base}_methods.py"), "\n".join(py) + "\n")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("tables", nargs="+")
    a = p.parse_args()
    os.makedirs(a.out, exist_ok=True)
    try:
        for t in a.tables:
            generate(t, a.out)
    except TableError as e:
        print(f"viewgen: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
