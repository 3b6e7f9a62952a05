#!/usr/bin/python3
"""Interface description compiler of the component runtime.

One description of a type library (interfaces in declaration order, DISPIDs,
enumerations, coclasses) gives the three files every user of it needs, so
that none of them can drift from another:

  <Lib>.h           the header hosts include: ids, enumerations, interfaces
                    (pure virtual members in vtable order), DISPID constants,
                    the list of each interface's property gets
  <Lib>Server.h     for the server: dispatch tables, event proxies (Fire_...)
                    and registration data
  <Lib>Server.cpp   the dispatch thunks and tables, registrar scripts

Usage:
  kyidl.py generate DESCRIPTION OUTDIR INCLUDEPREFIX
  kyidl.py uuid NAME...      name-based ids (for writing a description once)

Description syntax (one item a line, '#' starts a comment):

  library KyTestLib {LIBID} 1.0 "help string"
  appid {APPID} KyTestModule          # AppID key and "<name>.DLL" entry
  progid KyTest                       # ProgIDs are KyTest.<Class> and KyTest.<Class>.1

  enum KyShadeEnum
    KyLight = 0
    KyDark = 1
  end

  interface ICounter {IID}           # dual, derived from IDispatch
    prop Count long                   # get and put, one DISPID
    get Total double                  # read-only
    put Secret BSTR                   # write-only
    method Add(long Amount, double Factor) -> long
    method Reset
    method Adopt(ICounter* Other) -> VARIANT_BOOL   id=20   # DISPID 20, later rows go on from 21
  end

  dispinterface _ICounterEvents {IID}
    method OnChanged(long Value)
  end

  coclass Counter {CLSID} ICounter source _ICounterEvents
  coclass Gadget {CLSID} ICounter source _ICounterEvents control regname=KyGadget olemisc=131473 bitmap=102
  coclass Token {CLSID} ICounter noprogid    # class key only, no ProgIDs
  coclass Hidden {CLSID} ICounter described  # no class object, never registered

DISPIDs run 1, 2, 3 ... in declaration order unless a row says id=N.
Types: long, short, BYTE, float, double, BSTR, VARIANT_BOOL, OLE_COLOR,
OLE_HANDLE, VARIANT, IDispatch*, IUnknown*, an interface of the library
(IFoo*), an enumeration of the library.
"""

import os
import re
import sys
import uuid

NAMESPACE = uuid.UUID("6f0c5b7e-3d1a-5c2e-9b8f-4a7d2e1c0b93")


class DescriptionError(Exception):
    pass


# IDL type -> (C++ type, VARTYPE, VARIANT field)
SCALARS = {
    "long": ("LONG", "VT_I4", "lVal"),
    "short": ("SHORT", "VT_I2", "iVal"),
    "BYTE": ("BYTE", "VT_UI1", "bVal"),
    "float": ("FLOAT", "VT_R4", "fltVal"),
    "double": ("DOUBLE", "VT_R8", "dblVal"),
    "BSTR": ("BSTR", "VT_BSTR", "bstrVal"),
    "VARIANT_BOOL": ("VARIANT_BOOL", "VT_BOOL", "boolVal"),
    "OLE_COLOR": ("OLE_COLOR", "VT_UI4", "ulVal"),
    "OLE_HANDLE": ("OLE_HANDLE", "VT_I8", "llVal"),
}

GUID_RE = re.compile(r"^\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}\}$")
NAME_RE = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")

# Names the generated C++ cannot carry: the language's keywords and alternative
# tokens, and the name of the generated out-parameter.
CPP_KEYWORDS = frozenset("""
alignas alignof and and_eq asm auto bitand bitor bool break case catch char char8_t char16_t char32_t class
compl concept const consteval constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false float for friend goto if inline
int long mutable namespace new noexcept not not_eq nullptr operator or or_eq private protected public
register reinterpret_cast requires return short signed sizeof static static_assert static_cast struct
switch template this thread_local throw true try typedef typeid typename union unsigned using virtual void
volatile wchar_t while xor xor_eq
""".split())
GENERATED_NAMES = frozenset(["pVal"])


def check_identifier(name, what, line):
    if name in CPP_KEYWORDS:
        raise DescriptionError("line %d: %s '%s' is a C++ keyword" % (line, what, name))
    if name in GENERATED_NAMES:
        raise DescriptionError("line %d: %s '%s' is reserved for the generated code" % (line, what, name))
    return name


class Type:
    """One argument or result type, resolved against the library."""

    def __init__(self, lib, text, line):
        self.text = text
        self.piid = "nullptr"
        self.is_enum = False
        if text in SCALARS:
            self.cpp, self.vt, self.field = SCALARS[text]
        elif text == "VARIANT":
            self.cpp, self.vt, self.field = "VARIANT", "VT_VARIANT", None
        elif text.endswith("*"):
            name = text[:-1].strip()
            if name == "IDispatch":
                self.cpp, self.vt, self.field, self.piid = "IDispatch*", "VT_DISPATCH", "pdispVal", "&IID_IDispatch"
            elif name == "IUnknown":
                self.cpp, self.vt, self.field, self.piid = "IUnknown*", "VT_UNKNOWN", "punkVal", "&IID_IUnknown"
            elif name in lib.interface_names:
                self.cpp, self.vt, self.field, self.piid = name + "*", "VT_DISPATCH", "pdispVal", "&IID_" + name
            else:
                raise DescriptionError("line %d: unknown interface '%s'" % (line, name))
        elif text in lib.enum_names:
            self.cpp, self.vt, self.field, self.is_enum = text, "VT_I4", "lVal", True
        else:
            raise DescriptionError("line %d: unknown type '%s'" % (line, text))

    def is_interface(self):
        return self.vt in ("VT_DISPATCH", "VT_UNKNOWN")

    def user_type(self):
        """The library's own type this names (an enumeration or interface), for type information."""
        if self.is_enum:
            return utf16(self.text)
        if self.is_interface() and self.cpp not in ("IDispatch*", "IUnknown*"):
            return utf16(self.cpp[:-1])
        return "nullptr"

    def arg_from(self, slot):
        """C++ expression passing the prepared VARIANT slot as this type."""
        if self.vt == "VT_VARIANT":
            return slot
        if self.is_enum:
            return "static_cast<%s>(%s.lVal)" % (self.cpp, slot)
        if self.is_interface() and self.cpp not in ("IDispatch*", "IUnknown*"):
            return "static_cast<%s>(%s.%s)" % (self.cpp, slot, self.field)
        return "%s.%s" % (slot, self.field)


class Param:
    def __init__(self, type_, name):
        self.type = type_
        self.name = name


class Member:
    """One vtable slot: kind is 'get', 'put' or 'method'."""

    def __init__(self, kind, name, params, result, dispid):
        self.kind = kind
        self.name = name
        self.params = params
        self.result = result
        self.dispid = dispid

    def cpp_name(self):
        return {"get": "get_", "put": "put_"}.get(self.kind, "") + self.name


class Interface:
    def __init__(self, name, guid, dispatch_only):
        self.name = name
        self.guid = guid
        self.dispatch_only = dispatch_only
        self.members = []
        self.rows = []  # (line, text) until types are resolved


class Coclass:
    def __init__(self, name, guid, default, options, line):
        self.name = name
        self.guid = guid
        self.default = default
        self.source = options.get("source")
        self.control = "control" in options
        self.noprogid = "noprogid" in options
        self.described = "described" in options
        self.regname = options.get("regname", name)
        self.olemisc = options.get("olemisc")
        self.bitmap = options.get("bitmap", "102")
        self.line = line


class Library:
    def __init__(self):
        self.name = None
        self.guid = None
        self.version = "1.0"
        self.help = ""
        self.appid = None
        self.appname = None
        self.progid = None
        self.enums = []  # (name, [(member, value)])
        self.interfaces = []
        self.coclasses = []

    @property
    def interface_names(self):
        return {i.name for i in self.interfaces}

    @property
    def dual_interfaces(self):
        return [i for i in self.interfaces if not i.dispatch_only]

    @property
    def event_interfaces(self):
        return [i for i in self.interfaces if i.dispatch_only]

    @property
    def enum_names(self):
        return {e[0] for e in self.enums}


def check_guid(text, line):
    if not GUID_RE.match(text):
        raise DescriptionError("line %d: malformed id '%s'" % (line, text))
    return text.upper()


def check_name(text, line):
    if not NAME_RE.match(text):
        raise DescriptionError("line %d: malformed name '%s'" % (line, text))
    return text


def strip_comment(raw):
    out, quoted = [], False
    for c in raw:
        if c == '"':
            quoted = not quoted
        if c == "#" and not quoted:
            break
        out.append(c)
    return "".join(out).strip()


def parse(text):
    lib = Library()
    block = None  # ("enum", entry) or ("interface", Interface)
    for number, raw in enumerate(text.splitlines(), 1):
        line = strip_comment(raw)
        if not line:
            continue
        words = line.split()
        head = words[0]
        if block:
            if head == "end":
                block = None
            elif block[0] == "enum":
                m = re.match(r"^([A-Za-z_][A-Za-z0-9_]*)\s*=\s*(-?\d+)$", line)
                if not m:
                    raise DescriptionError("line %d: expected 'NAME = VALUE'" % number)
                block[1][1].append((m.group(1), int(m.group(2))))
            else:
                block[1].rows.append((number, line))
            continue
        if head == "library":
            m = re.match(r'^library\s+(\S+)\s+(\S+)\s+(\d+\.\d+)\s*(?:"([^"]*)")?$', line)
            if not m:
                raise DescriptionError('line %d: expected \'library NAME {ID} MAJOR.MINOR "help"\'' % number)
            lib.name = check_name(m.group(1), number)
            lib.guid = check_guid(m.group(2), number)
            lib.version = m.group(3)
            lib.help = m.group(4) or m.group(1)
        elif head == "appid":
            if len(words) != 3:
                raise DescriptionError("line %d: expected 'appid {ID} NAME'" % number)
            lib.appid = check_guid(words[1], number)
            lib.appname = words[2]
        elif head == "progid":
            if len(words) != 2:
                raise DescriptionError("line %d: expected 'progid PREFIX'" % number)
            lib.progid = words[1]
        elif head == "enum":
            if len(words) != 2:
                raise DescriptionError("line %d: expected 'enum NAME'" % number)
            entry = (check_name(words[1], number), [])
            lib.enums.append(entry)
            block = ("enum", entry)
        elif head in ("interface", "dispinterface"):
            if len(words) != 3:
                raise DescriptionError("line %d: expected '%s NAME {ID}'" % (number, head))
            itf = Interface(check_name(words[1], number), check_guid(words[2], number), head == "dispinterface")
            lib.interfaces.append(itf)
            block = ("interface", itf)
        elif head == "coclass":
            if len(words) < 4:
                raise DescriptionError("line %d: expected 'coclass NAME {ID} IDEFAULT [options]'" % number)
            options = {}
            i = 4
            while i < len(words):
                w = words[i]
                if w == "source" and i + 1 < len(words):
                    options["source"] = words[i + 1]
                    i += 2
                    continue
                if "=" in w:
                    k, v = w.split("=", 1)
                    if k not in ("regname", "olemisc", "bitmap"):
                        raise DescriptionError("line %d: unknown option '%s'" % (number, k))
                    options[k] = v
                elif w in ("control", "noprogid", "described"):
                    options[w] = True
                else:
                    raise DescriptionError("line %d: unknown option '%s'" % (number, w))
                i += 1
            lib.coclasses.append(
                Coclass(check_name(words[1], number), check_guid(words[2], number), words[3], options, number))
        else:
            raise DescriptionError("line %d: unknown item '%s'" % (number, head))
    if block:
        raise DescriptionError("missing 'end' of %s" % (block[1][0] if block[0] == "enum" else block[1].name))
    if not lib.name:
        raise DescriptionError("no 'library' line")
    if not lib.appid:
        raise DescriptionError("no 'appid' line")
    if not lib.progid:
        raise DescriptionError("no 'progid' line")
    resolve(lib)
    return lib


MEMBER_RE = re.compile(r"^(prop|get|put|method)\s+([A-Za-z_][A-Za-z0-9_]*)\s*(.*?)\s*(?:\bid=(\d+))?$")


def parse_params(lib, text, number):
    text = text.strip()
    if not text:
        return []
    params = []
    for piece in text.split(","):
        m = re.match(r"^(.+?[\s*])\s*([A-Za-z_][A-Za-z0-9_]*)$", piece.strip())
        if not m:
            raise DescriptionError("line %d: malformed parameter '%s'" % (number, piece.strip()))
        name = check_identifier(m.group(2), "parameter name", number)
        if any(p.name == name for p in params):
            raise DescriptionError("line %d: parameter '%s' is declared twice" % (number, name))
        params.append(Param(Type(lib, m.group(1).strip(), number), name))
    return params


def resolve(lib):
    seen = set()
    for name in [e[0] for e in lib.enums] + [i.name for i in lib.interfaces] + [c.name for c in lib.coclasses]:
        if name in seen:
            raise DescriptionError("'%s' is declared twice" % name)
        seen.add(name)
    ids = {}
    for what, guid in ([("library", lib.guid), ("appid", lib.appid)] + [(i.name, i.guid) for i in lib.interfaces] +
                       [(c.name, c.guid) for c in lib.coclasses]):
        if guid in ids:
            raise DescriptionError("%s and %s have the same id %s" % (ids[guid], what, guid))
        ids[guid] = what
    for itf in lib.interfaces:
        dispid = 0
        names = {}
        dispids = {}  # DISPID -> (member, line): calls by name would reach the wrong member
        for number, row in itf.rows:
            m = MEMBER_RE.match(row)
            if not m:
                raise DescriptionError("line %d: malformed member '%s'" % (number, row))
            kind, name, rest, explicit = m.groups()
            check_identifier(name, "member name", number)
            dispid = int(explicit) if explicit else dispid + 1
            if name.lower() in names:
                raise DescriptionError("line %d: member '%s' is declared twice" % (number, name))
            names[name.lower()] = name
            if dispid in dispids:
                raise DescriptionError("line %d: DISPID %d of '%s' is already taken by '%s' (line %d)" %
                                       (number, dispid, name, dispids[dispid][0], dispids[dispid][1]))
            dispids[dispid] = (name, number)
            if kind == "method":
                mm = re.match(r"^(?:\((.*)\))?\s*(?:->\s*(.+))?$", rest)
                if not mm:
                    raise DescriptionError("line %d: expected 'method NAME(PARAMS) -> TYPE'" % number)
                params = parse_params(lib, mm.group(1) or "", number)
                result = Type(lib, mm.group(2).strip(), number) if mm.group(2) else None
                if itf.dispatch_only and result:
                    raise DescriptionError("line %d: an event has no result" % number)
                itf.members.append(Member("method", name, params, result, dispid))
            else:
                if itf.dispatch_only:
                    raise DescriptionError("line %d: a dispatch interface has methods only" % number)
                if not rest:
                    raise DescriptionError("line %d: a property needs a type" % number)
                t = Type(lib, rest, number)
                if kind in ("prop", "get"):
                    itf.members.append(Member("get", name, [], t, dispid))
                if kind in ("prop", "put"):
                    itf.members.append(Member("put", name, [Param(t, "newVal")], None, dispid))
    by_name = {i.name: i for i in lib.interfaces}
    for c in lib.coclasses:
        if c.default not in by_name or by_name[c.default].dispatch_only:
            raise DescriptionError("line %d: '%s' is not a dual interface of the library" % (c.line, c.default))
        if c.source and (c.source not in by_name or not by_name[c.source].dispatch_only):
            raise DescriptionError("line %d: '%s' is not a dispatch interface of the library" % (c.line, c.source))
        if c.control and not c.olemisc:
            raise DescriptionError("line %d: a control needs olemisc=N" % c.line)


# ---------------------------------------------------------------------------
# Output


def guid_init(text):
    u = uuid.UUID(text)
    b = u.bytes
    return "{0x%08X, 0x%04X, 0x%04X, {%s}}" % (u.time_low, u.time_mid, u.time_hi_version,
                                               ", ".join("0x%02X" % x for x in b[8:]))


def plain_name(name):
    return name.lstrip("_")


def iid_name(itf):
    return ("DIID_" if itf.dispatch_only else "IID_") + itf.name


def signature(member):
    parts = ["%s %s" % (p.type.cpp, p.name) for p in member.params]
    if member.result:
        parts.append("%s* pVal" % member.result.cpp)
    return ", ".join(parts)


def host_header(lib, prefix):
    out = []
    w = out.append
    w("// %s: the interfaces of the type library %s (generated by tools/kyidl from %s.kyidl; do not edit)." %
      (lib.name, lib.name, lib.name))
    w("// Members are pure virtual, in vtable order: slots 0-2 IUnknown, 3-6 IDispatch, then the members.")
    w("#pragma once")
    w("")
    for inc in ("Bstr", "ComErrors", "Guid", "IDispatch", "IUnknown", "OleColor", "SafeArray", "Variant"):
        w('#include "platform/com/%s.h"' % inc)
    w("")
    w("inline constexpr GUID LIBID_%s = %s;" % (lib.name, guid_init(lib.guid)))
    w("inline constexpr GUID APPID_%s = %s;" % (lib.name, guid_init(lib.appid)))
    for itf in lib.interfaces:
        w("inline constexpr IID %s = %s;" % (iid_name(itf), guid_init(itf.guid)))
    for c in lib.coclasses:
        w("inline constexpr CLSID CLSID_%s = %s;" % (c.name, guid_init(c.guid)))
    w("")
    # On a fixed 32-bit type, as automation passes them (VT_I4): a value a
    # host sends outside the listed ones is then a value of the type, not
    # undefined behaviour.
    for name, values in lib.enums:
        w("typedef enum : LONG {")
        for k, v in values:
            w("  %s = %d," % (k, v))
        w("} %s;" % name)
        w("")
    for itf in lib.interfaces:
        w("struct %s;" % itf.name)
    w("")
    w("// KyGettersOf<I>::ForEach(f) calls f(name, &I::get_Name) for every property get of the")
    w("// dual interface I, in declaration order (hosts and tests probe them alike).")
    w("template <class I>")
    w("struct KyGettersOf;")
    w("")
    for itf in lib.interfaces:
        if itf.dispatch_only:
            w("// Dispatch-only: sinks implement IDispatch and answer QueryInterface for %s." % iid_name(itf))
            w("struct %s : public IDispatch {};" % itf.name)
        else:
            w("struct %s : public IDispatch {" % itf.name)
            for m in itf.members:
                w("  virtual HRESULT %s(%s) = 0;" % (m.cpp_name(), signature(m)))
            w("};")
        w("template <>")
        w("struct KyIidOf<%s> {" % itf.name)
        w("  static constexpr const IID& value = %s;" % iid_name(itf))
        w("};")
        w("struct %sDispId {" % plain_name(itf.name))
        done = set()
        for m in itf.members:
            if m.name not in done:
                w("  static constexpr DISPID %s = %d;" % (m.name, m.dispid))
                done.add(m.name)
        w("};")
        if not itf.dispatch_only:
            getters = [m for m in itf.members if m.kind == "get"]
            w("template <>")
            w("struct KyGettersOf<%s> {" % itf.name)
            w("  template <class F>")
            w("  static void ForEach(%s) {" % ("F&& f" if getters else "F&&"))
            for m in getters:
                w("    f(%s, &%s::%s);" % (utf16(m.name), itf.name, m.cpp_name()))
            w("  }")
            w("};")
        w("")
    w("// %sInterfaces::ForEach(f) calls f(static_cast<I*>(nullptr)) for every dual interface I" % lib.name)
    w("// of the library, in declaration order.")
    w("struct %sInterfaces {" % lib.name)
    w("  template <class F>")
    w("  static void ForEach(F&& f) {")
    for itf in lib.dual_interfaces:
        w("    f(static_cast<%s*>(nullptr));" % itf.name)
    w("  }")
    w("};")
    return "\n".join(out) + "\n"


def server_header(lib, prefix):
    out = []
    w = out.append
    w("// %s: server side of the type library (generated by tools/kyidl; do not edit): dispatch tables," % lib.name)
    w("// event proxies and registration data.")
    w("#pragma once")
    w("")
    w('#include "%s/%s.h"' % (prefix, lib.name) if prefix else '#include "%s.h"' % lib.name)
    w('#include "platform/com/KyComModule.h"')
    w('#include "platform/com/KyConnectionPoint.h"')
    w('#include "platform/com/KyDispatchTable.h"')
    w('#include "platform/com/KyTypeLib.h"')
    w("")
    w("// The type library, served as ITypeLib/ITypeInfo (KyTypeLib.h).")
    w("extern const KyTypeLibDesc k%sTypeLib;" % lib.name)
    w("")
    for itf in lib.dual_interfaces:
        w("template <>")
        w("struct KyDispatchTableOf<%s> {" % itf.name)
        w("  static const KyDispatchTable& Get();")
        w("};")
    w("")
    for itf in lib.event_interfaces:
        w("// Fire_<event>: calls every sink connected to the %s point of T" % itf.name)
        w("// (T derives KyConnectionPointContainerImpl); the last sink's result, S_OK without sinks.")
        w("template <class T>")
        w("class %sProxy {" % plain_name(itf.name))
        w(" public:")
        for m in itf.members:
            w("  HRESULT Fire_%s(%s) {" % (m.name, signature(m)))
            w("    KyConnectionPoint* kyPoint = static_cast<T*>(this)->GetConnectionPoint(%s);" % iid_name(itf))
            w("    if (!kyPoint) return S_OK;")
            n = len(m.params)
            if n:
                w("    VARIANT kyArgs[%d];" % n)
                for i, p in enumerate(m.params):
                    slot = n - 1 - i  # last first
                    w("    VariantInit(&kyArgs[%d]);" % slot)
                    if p.type.vt == "VT_VARIANT":
                        w("    kyArgs[%d] = %s;" % (slot, p.name))
                    else:
                        w("    kyArgs[%d].vt = %s;" % (slot, p.type.vt))
                        value = ("static_cast<LONG>(%s)" % p.name) if p.type.is_enum else p.name
                        w("    kyArgs[%d].%s = %s;" % (slot, p.type.field, value))
                w("    return kyPoint->FireDispatch(%d, kyArgs, %d);" % (m.dispid, n))
            else:
                w("    return kyPoint->FireDispatch(%d, nullptr, 0);" % m.dispid)
            w("  }")
        w("};")
        w("")
    w("extern const KyLibraryInfo k%sInfo;" % lib.name)
    for c in lib.coclasses:
        w("extern const KyCoclassInfo kCoclass_%s;" % c.name)
    return "\n".join(out) + "\n"


def script_text(text):
    return "'" + text.replace("'", "''") + "'"


def class_script(lib, c):
    clsid = c.guid
    desc = "%s Class" % c.regname
    prog = "%s.%s" % (lib.progid, c.regname)
    lines = ["HKCR", "{"]
    if not c.noprogid:
        lines += [
            "  %s = s %s" % (script_text(prog + ".1"), script_text(desc)),
            "  {",
            "    CLSID = s %s" % script_text(clsid),
            "  }",
            "  %s = s %s" % (script_text(prog), script_text(desc)),
            "  {",
            "    CLSID = s %s" % script_text(clsid),
            "    CurVer = s %s" % script_text(prog + ".1"),
            "  }",
        ]
    lines += ["  NoRemove CLSID", "  {", "    ForceRemove %s = s %s" % (script_text(clsid), script_text(desc)), "    {"]
    body = []
    if not c.noprogid:
        body += ["ProgID = s %s" % script_text(prog + ".1"),
                 "VersionIndependentProgID = s %s" % script_text(prog)]
    if c.control:
        body += ["val AppID = s '%APPID%'", "ForceRemove Control",
                 "ForceRemove ToolboxBitmap32 = s %s" % script_text("%MODULE%, " + c.bitmap),
                 "MiscStatus = s '0'", "{", "  '1' = s '%OLEMISC%'", "}"]
    body += ["ForceRemove Programmable", "InprocServer32 = s '%MODULE%'", "{", "  val ThreadingModel = s 'Apartment'",
             "}", "TypeLib = s %s" % script_text(lib.guid)]
    if c.control or c.noprogid:
        body += ["Version = s %s" % script_text(lib.version)]
    lines += ["      " + b for b in body]
    lines += ["    }", "  }", "}"]
    return "\n".join(lines) + "\n"


def appid_script(lib):
    return "\n".join([
        "HKCR", "{", "  NoRemove AppID", "  {", "    '%%APPID%%' = s %s" % script_text(lib.appname),
        "    %s" % script_text(lib.appname + ".DLL"), "    {", "      val AppID = s '%%APPID%%'", "    }", "  }", "}"
    ]).replace("%%", "%") + "\n"


def typelib_script(lib):
    return "\n".join([
        "HKCR", "{", "  NoRemove TypeLib", "  {", "    ForceRemove %s" % script_text(lib.guid), "    {",
        "      %s = s %s" % (script_text(lib.version), script_text(lib.help)), "      {", "        '0'", "        {",
        "          linux64 = s '%MODULE%'", "        }", "        FLAGS = s '0'", "      }", "    }", "  }", "}"
    ]) + "\n"


def cpp_string(text):
    return 'R"kyrgs(\n' + text + ')kyrgs"'


def utf16(text):
    return 'u"%s"' % text


def server_source(lib, prefix):
    out = []
    w = out.append
    w("// %s: dispatch thunks and tables, registration data (generated by tools/kyidl; do not edit)." % lib.name)
    w('#include "%s/%sServer.h"' % (prefix, lib.name) if prefix else '#include "%sServer.h"' % lib.name)
    w("")
    w("namespace {")
    w("")
    for itf in lib.dual_interfaces:
        for m in itf.members:
            fn = "Thunk_%s_%s" % (itf.name, m.cpp_name())
            uses_args = bool(m.params)
            w("HRESULT %s(void* p, VARIANT* %s, VARIANT* r) {" % (fn, "a" if uses_args else "/*a*/"))
            call_args = [p.type.arg_from("a[%d]" % i) for i, p in enumerate(m.params)]
            if m.result:
                t = m.result
                if t.vt == "VT_VARIANT":
                    w("  VARIANT out;")
                    w("  VariantInit(&out);")
                else:
                    w("  %s out{};" % t.cpp)
                call_args.append("&out")
            w("  const HRESULT hr = static_cast<%s*>(p)->%s(%s);" % (itf.name, m.cpp_name(), ", ".join(call_args)))
            if m.result:
                t = m.result
                if t.vt == "VT_VARIANT":
                    w("  if (SUCCEEDED(hr)) *r = out;")
                    w("  else VariantClear(&out);")
                elif t.vt == "VT_BSTR":
                    w("  if (SUCCEEDED(hr)) {")
                    w("    r->vt = VT_BSTR;")
                    w("    r->bstrVal = out;")
                    w("  } else {")
                    w("    SysFreeString(out);")
                    w("  }")
                elif t.is_interface():
                    w("  if (SUCCEEDED(hr)) {")
                    w("    r->vt = %s;" % t.vt)
                    w("    r->%s = out;" % t.field)
                    w("  } else if (out) {")
                    w("    out->Release();")
                    w("  }")
                else:
                    w("  if (SUCCEEDED(hr)) {")
                    w("    r->vt = %s;" % t.vt)
                    value = "static_cast<LONG>(out)" if t.is_enum else "out"
                    w("    r->%s = %s;" % (t.field, value))
                    w("  }")
            else:
                w("  (void)r;")
            w("  return hr;")
            w("}")
            w("")
    for itf in lib.interfaces:
        for m in itf.members:
            if m.params:
                w("const KyDispatchParam kParams_%s_%s[] = {" % (itf.name, m.cpp_name()))
                for p in m.params:
                    w("    {%s, %s, %s, %s}," % (utf16(p.name), p.type.vt, p.type.piid, p.type.user_type()))
                w("};")
        w("const KyDispatchMember kMembers_%s[] = {" % itf.name)
        for m in itf.members:
            kind = {"get": "DISPATCH_PROPERTYGET", "put": "DISPATCH_PROPERTYPUT", "method": "DISPATCH_METHOD"}[m.kind]
            params = ("kParams_%s_%s" % (itf.name, m.cpp_name())) if m.params else "nullptr"
            thunk = "nullptr" if itf.dispatch_only else "&Thunk_%s_%s" % (itf.name, m.cpp_name())
            result = (m.result.vt, m.result.user_type()) if m.result else ("VT_EMPTY", "nullptr")
            w("    {%s, %d, %s, %s, %d, %s, %s, %s}," % (utf16(m.name), m.dispid, kind, params, len(m.params), thunk,
                                                   result[0], result[1]))
        if not itf.members:
            w("    {nullptr, 0, 0, nullptr, 0, nullptr, VT_EMPTY, nullptr},")
        w("};")
        w("")
    for name, values in lib.enums:
        w("const KyTypeLibEnumValue kValues_%s[] = {" % name)
        for k, v in values:
            w("    {%s, %d}," % (utf16(k), v))
        if not values:
            w("    {nullptr, 0},")
        w("};")
    w("const KyTypeLibEnum kEnums[] = {")
    for name, values in lib.enums:
        w("    {%s, kValues_%s, %d}," % (utf16(name), name, len(values)))
    if not lib.enums:
        w("    {nullptr, nullptr, 0},")
    w("};")
    w("const KyTypeLibInterface kInterfaces[] = {")
    for itf in lib.interfaces:
        w("    {%s, &%s, %s, kMembers_%s, %d}," % (utf16(itf.name), iid_name(itf), "true" if itf.dispatch_only else
                                                 "false", itf.name, len(itf.members)))
    if not lib.interfaces:
        w("    {nullptr, nullptr, false, nullptr, 0},")
    w("};")
    w("const KyTypeLibCoclass kCoclasses[] = {")
    for c in lib.coclasses:
        w("    {%s, &CLSID_%s, %s, %s, %s, %s}," % (utf16(c.name), c.name, utf16(c.default),
                                                utf16(c.source) if c.source else "nullptr",
                                                "false" if c.described else "true", "true" if c.control else "false"))
    if not lib.coclasses:
        w("    {nullptr, nullptr, nullptr, nullptr, false, false},")
    w("};")
    w("")
    w("}  // namespace")
    w("")
    major, minor = lib.version.split(".")
    w("const KyTypeLibDesc k%sTypeLib = {" % lib.name)
    w("    %s, &LIBID_%s, %s, %s, %s," % (utf16(lib.name), lib.name, major, minor, utf16(lib.help)))
    w("    kEnums, %d, kInterfaces, %d, kCoclasses, %d," % (len(lib.enums), len(lib.interfaces), len(lib.coclasses)))
    w("    &g_nKyComModuleLocks,")
    w("};")
    w("")
    for itf in lib.dual_interfaces:
        w("const KyDispatchTable& KyDispatchTableOf<%s>::Get() {" % itf.name)
        w("  static const KyDispatchTable table(kMembers_%s, %d, %s, &k%sTypeLib);" % (itf.name, len(itf.members),
                                                                                   utf16(itf.name), lib.name))
        w("  return table;")
        w("}")
        w("")
    w("const KyLibraryInfo k%sInfo = {" % lib.name)
    w("    &LIBID_%s," % lib.name)
    w('    "%s",' % lib.name)
    w("    &APPID_%s," % lib.name)
    w("    " + cpp_string(appid_script(lib)) + ",")
    w("    " + cpp_string(typelib_script(lib)) + ",")
    w("    &k%sTypeLib," % lib.name)
    w("};")
    w("")
    for c in lib.coclasses:
        w("const KyCoclassInfo kCoclass_%s = {" % c.name)
        w("    &CLSID_%s," % c.name)
        w('    "%s",' % c.name)
        w("    " + ("nullptr" if c.described else cpp_string(class_script(lib, c))) + ",")
        w("    " + ('"%s"' % c.olemisc if c.olemisc else "nullptr") + ",")
        w("};")
        w("")
    return "\n".join(out)


def write(path, text):
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    if len(argv) >= 2 and argv[1] == "uuid":
        for name in argv[2:]:
            print("%s {%s}" % (name, str(uuid.uuid5(NAMESPACE, name)).upper()))
        return 0
    if len(argv) != 5 or argv[1] != "generate":
        sys.stderr.write(__doc__)
        return 2
    desc, outdir, prefix = argv[2], argv[3], argv[4].strip("/")
    try:
        with open(desc, encoding="utf-8") as f:
            lib = parse(f.read())
    except OSError as e:
        sys.stderr.write("kyidl: %s\n" % e)
        return 1
    except DescriptionError as e:
        sys.stderr.write("%s: %s\n" % (desc, e))
        return 1
    stem = os.path.splitext(os.path.basename(desc))[0]
    if stem != lib.name:
        sys.stderr.write("%s: the library must be named like its file (%s)\n" % (desc, stem))
        return 1
    os.makedirs(outdir, exist_ok=True)
    write(os.path.join(outdir, lib.name + ".h"), host_header(lib, prefix))
    write(os.path.join(outdir, lib.name + "Server.h"), server_header(lib, prefix))
    write(os.path.join(outdir, lib.name + "Server.cpp"), server_source(lib, prefix))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
