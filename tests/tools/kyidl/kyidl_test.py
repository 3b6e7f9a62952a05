#!/usr/bin/python3
"""The interface-description compiler refuses malformed descriptions with a
message naming the fault, and writes its three files for a good one."""

import os
import subprocess
import sys
import tempfile
import unittest

KYIDL = os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "kyidl", "kyidl.py")

HEAD = """library Lib {11111111-1111-1111-1111-111111111111} 1.0 "Lib"
appid {22222222-2222-2222-2222-222222222222} LibModule
progid Lib
"""
ITF = """interface IThing {33333333-3333-3333-3333-333333333333}
  prop Size long
end
"""


def run(text, name="Lib"):
    with tempfile.TemporaryDirectory() as folder:
        desc = os.path.join(folder, name + ".kyidl")
        with open(desc, "w", encoding="utf-8") as f:
            f.write(text)
        out = os.path.join(folder, "out")
        p = subprocess.run([sys.executable, KYIDL, "generate", desc, out, "gen"], capture_output=True, text=True)
        files = sorted(os.listdir(out)) if os.path.isdir(out) else []
        return p.returncode, p.stderr, files


class KyIdlTest(unittest.TestCase):
    def test_good_description_gives_three_files(self):
        code, err, files = run(HEAD + ITF + "coclass Thing {44444444-4444-4444-4444-444444444444} IThing\n")
        self.assertEqual(code, 0, err)
        self.assertEqual(files, ["Lib.h", "LibServer.cpp", "LibServer.h"])

    def test_header_lists_the_property_gets_and_interfaces(self):
        text = HEAD + ITF.replace("end", "  put Secret BSTR\n  method Go -> long\n  get Total double\nend") + \
            "dispinterface _E {55555555-5555-5555-5555-555555555555}\n  method On\nend\n"
        with tempfile.TemporaryDirectory() as folder:
            desc = os.path.join(folder, "Lib.kyidl")
            with open(desc, "w", encoding="utf-8") as f:
                f.write(text)
            out = os.path.join(folder, "out")
            p = subprocess.run([sys.executable, KYIDL, "generate", desc, out, "gen"], capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(out, "Lib.h"), encoding="utf-8") as f:
                header = f.read()
        gets = header[header.index("struct KyGettersOf<IThing>"):header.index("struct LibInterfaces")]
        # Property gets only, in declaration order: no put, no method.
        self.assertEqual([l.strip() for l in gets.splitlines() if l.strip().startswith("f(")],
                         ['f(u"Size", &IThing::get_Size);', 'f(u"Total", &IThing::get_Total);'])
        listed = header[header.index("struct LibInterfaces"):]
        self.assertIn("f(static_cast<IThing*>(nullptr));", listed)
        self.assertNotIn("_E*", listed)

    def test_enumerations_have_a_fixed_32_bit_type(self):
        # A host may send any VT_I4 value; an enumeration without a fixed type cannot hold every one.
        with tempfile.TemporaryDirectory() as folder:
            desc = os.path.join(folder, "Lib.kyidl")
            with open(desc, "w", encoding="utf-8") as f:
                f.write(HEAD + "enum KyModeEnum\n  KyA = 0\n  KyB = 1\nend\n" + ITF)
            out = os.path.join(folder, "out")
            p = subprocess.run([sys.executable, KYIDL, "generate", desc, out, "gen"], capture_output=True, text=True)
            self.assertEqual(p.returncode, 0, p.stderr)
            with open(os.path.join(out, "Lib.h"), encoding="utf-8") as f:
                header = f.read()
        self.assertIn("typedef enum : LONG {\n  KyA = 0,\n  KyB = 1,\n} KyModeEnum;", header)

    def test_malformed_descriptions_are_refused(self):
        cases = [
            ("no library line", "progid X\n", "no 'library' line"),
            ("unknown item", HEAD + "struct X\n", "line 4: unknown item"),
            ("malformed id", HEAD.replace("{11111111-1111-1111-1111-111111111111}", "{1111}"), "line 1: malformed id"),
            ("unknown type", HEAD + ITF.replace("long", "string"), "line 5: unknown type 'string'"),
            ("unknown interface", HEAD + ITF.replace("prop Size long", "get Next IOther*"), "unknown interface"),
            ("member twice", HEAD + ITF.replace("end", "  method size\nend"), "line 6: member 'size' is declared twice"),
            ("missing end", HEAD + ITF.replace("end\n", ""), "missing 'end'"),
            ("same id twice", HEAD + ITF + ITF.replace("IThing", "IOther"), "have the same id"),
            ("name twice", HEAD + ITF + ITF.replace("333333333333}", "333333333334}"), "'IThing' is declared twice"),
            ("default not dual", HEAD + ITF + "coclass T {44444444-4444-4444-4444-444444444444} IMissing\n",
             "not a dual interface"),
            ("control without status bits",
             HEAD + ITF + "coclass T {44444444-4444-4444-4444-444444444444} IThing control\n", "needs olemisc"),
            ("unknown option", HEAD + ITF + "coclass T {44444444-4444-4444-4444-444444444444} IThing shiny\n",
             "unknown option"),
            ("event with a result",
             HEAD + "dispinterface _E {55555555-5555-5555-5555-555555555555}\n  method On -> long\nend\n",
             "an event has no result"),
            ("property in an event interface",
             HEAD + "dispinterface _E {55555555-5555-5555-5555-555555555555}\n  prop On long\nend\n", "methods only"),
            ("malformed parameter", HEAD + ITF.replace("prop Size long", "method Go(long)"), "malformed parameter"),
            ("enum row", HEAD + "enum E\n  A is 1\nend\n", "expected 'NAME = VALUE'"),
            ("explicit DISPID taken", HEAD + ITF.replace("end", "  method Go id=1\nend"),
             "line 6: DISPID 1 of 'Go' is already taken by 'Size' (line 5)"),
            ("later DISPID runs into an explicit one",
             HEAD + ITF.replace("prop Size long", "method A id=3\n  method B id=2\n  method C"),
             "line 7: DISPID 3 of 'C' is already taken by 'A' (line 5)"),
            ("keyword as parameter name", HEAD + ITF.replace("prop Size long", "method Go(long delete)"),
             "line 5: parameter name 'delete' is a C++ keyword"),
            ("alternative token as parameter name", HEAD + ITF.replace("prop Size long", "method Go(long and)"),
             "line 5: parameter name 'and' is a C++ keyword"),
            ("keyword as member name", HEAD + ITF.replace("prop Size long", "method new"),
             "line 5: member name 'new' is a C++ keyword"),
            ("the out-parameter's name", HEAD + ITF.replace("prop Size long", "method Go(long pVal) -> long"),
             "line 5: parameter name 'pVal' is reserved"),
            ("parameter twice", HEAD + ITF.replace("prop Size long", "method Go(long A, double A)"),
             "line 5: parameter 'A' is declared twice"),
        ]
        for what, text, message in cases:
            with self.subTest(what):
                code, err, files = run(text)
                self.assertEqual(code, 1, what)
                self.assertIn(message, err, what)
                self.assertEqual(files, [], what)

    def test_library_named_unlike_its_file_is_refused(self):
        code, err, _ = run(HEAD + ITF, name="Other")
        self.assertEqual(code, 1)
        self.assertIn("named like its file", err)


if __name__ == "__main__":
    unittest.main()
