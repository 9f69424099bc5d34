# Cases for the scripts' XML loader, run inside the embedded interpreter by XMLLoaderTests. Each
# function raises AssertionError naming what went wrong. take_log() hands over the log lines
# written since it was last called, as (level, text).
import contextlib
import os
import re
import shutil
import tempfile
import threading

from _xmltest import take_log
from case_rows import outcome
from IPY_XMLLoader import CatchXMLCount, ClearXML, IPY_XMLLoader, IPY_XMLNode, IPY_XMLNodeList

# A quest file in GB2312, written the way the loader writes documents, so a save gives it back
# byte for byte. 任务 = C8CE CEF1, 中文 = D6D0 CEC4.
QUEST = (b'<?xml version="1.0" encoding="gbk"?>\n'
         b'<Quest id="7" name="\xc8\xce\xce\xf1"><Step no="1">\xd6\xd0\xce\xc4</Step><Step no="2"/>'
         b'<!--note--></Quest>\n')


@contextlib.contextmanager
def folder():
    path = tempfile.mkdtemp(prefix="xmlcases")
    try:
        yield path
    finally:
        shutil.rmtree(path)


def write(where, name, data):
    path = os.path.join(where, name)
    with open(path, "wb") as f:
        f.write(data)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def expect_log(expected):
    got = take_log()
    assert got == expected, "log %r, expected %r" % (got, expected)


def dom_error(text, level="error"):
    return (level, "Thread ID : %d Error : %s" % (threading.get_native_id(), text))


def check_rows(rows):
    wrong = []
    for label, call, expected in rows:
        got = outcome(call)
        want = expected if isinstance(expected, tuple) else ("ok", expected)
        if got != want:
            wrong.append("%s: expected %r, got %r" % (label, want, got))
    assert not wrong, "\n".join(wrong)


def names(node_list):
    return [node_list.Get(i).GetNodeName() for i in range(node_list.GetCount())]


def quest_root(loader):
    return loader.GetNodeList().FindNode("Quest")


def cache_cases():
    ClearXML()
    take_log()
    with folder() as d:
        path = write(d, "quest.xml", QUEST)
        first, second = IPY_XMLLoader(), IPY_XMLLoader()
        assert first.LoadFromFile(path) and second.LoadFromFile(path)
        assert CatchXMLCount() == 1, CatchXMLCount()
        quest_root(first).SetAttribute("seen", "1")
        assert quest_root(second).GetAttribute("seen") == "1", "the two loaders hold different documents"

        # A name equal to a loaded path gives that file's document; the XML text is not read.
        by_name = IPY_XMLLoader()
        assert by_name.LoadFromXML(path, "<Other/>")
        assert not quest_root(by_name).IsEmpty() and by_name.GetNodeList().FindNode("Other").IsEmpty()
        assert CatchXMLCount() == 1

        # A cached name cannot be created again until ClearXML; the loader is left without a document.
        assert by_name.CreateEmptyXML("fresh") and CatchXMLCount() == 2
        again = IPY_XMLLoader()
        assert again.LoadFromFile(path)
        assert not again.CreateEmptyXML("fresh")
        assert again.GetNodeList().IsEmpty() and again.CreateNode("x").IsEmpty()
        ClearXML()
        assert CatchXMLCount() == 0
        assert again.CreateEmptyXML("fresh") and CatchXMLCount() == 1

        # Cleared documents that loaders still hold keep their changes; the next load parses anew.
        assert quest_root(first).GetAttribute("seen") == "1"
        reloaded = IPY_XMLLoader()
        assert reloaded.LoadFromFile(path) and quest_root(reloaded).GetAttribute("seen") == ""

        # Save writes only to a file found by LoadFromFile ...
        from_text = IPY_XMLLoader()
        assert from_text.LoadFromXML("text-doc", "<T/>")
        from_text.Save()
        again.Save()
        assert os.listdir(d) == ["quest.xml"], os.listdir(d)
        # ... and a loader keeps that file name through LoadFromXML, so Save writes the new document there.
        keeper = IPY_XMLLoader()
        assert keeper.LoadFromFile(path) and keeper.LoadFromXML("other-doc", "<New/>")
        keeper.Save()
        assert b"<New/>" in read(path) and b"Quest" not in read(path), read(path)
        copy = IPY_XMLLoader(keeper)
        assert not copy.GetNodeList().FindNode("New").IsEmpty()
        copy.ClearLoader()
        assert not copy.GetNodeList().IsEmpty()
    expect_log([])


def missing_and_malformed_files():
    ClearXML()
    take_log()
    with folder() as d:
        path = write(d, "quest.xml", QUEST)
        missing = os.path.join(d, "none.xml")
        loader = IPY_XMLLoader()
        assert loader.LoadFromFile(path)
        assert not loader.LoadFromFile(missing)
        expect_log([("warning", "QuestData  can't find file : fileName = " + missing)])
        # The previous document and file name stay: a change saved goes to the first file.
        quest_root(loader).SetAttribute("kept", "yes")
        loader.Save()
        assert b'kept="yes"' in read(path)
        assert not loader.LoadFromFile(d)
        expect_log([("warning", "QuestData  can't find file : fileName = " + d)])
        # The file is looked for at every call, cached or not.
        os.remove(path)
        assert not IPY_XMLLoader().LoadFromFile(path)
        expect_log([("warning", "QuestData  can't find file : fileName = " + path)])
        assert CatchXMLCount() == 1

        for name, data, fragment in [("bad.xml", b"<Root><a></Root>", "Opening and ending tag mismatch"),
                                     ("empty.xml", b"", "empty")]:
            bad = write(d, name, data)
            assert not loader.LoadFromFile(bad), name
            log = take_log()
            assert len(log) == 1 and log[0][0] == "error" and fragment in log[0][1], log
            assert CatchXMLCount() == 1, "a file that does not parse was cached"
            assert loader.GetNodeList().IsEmpty(), "the loader kept a document after a failed load"
        # Its file name is now the bad file's, though it holds no document: Save does nothing.
        loader.Save()
        assert read(os.path.join(d, "bad.xml")) == b"<Root><a></Root>"
        expect_log([])
    check_rows([
        ("a path that is no text", lambda: IPY_XMLLoader().LoadFromFile(5),
         ("TypeError", "in method 'IPY_XMLLoader_LoadFromFile', argument 2 of type 'char const *'")),
    ])


def empty_views():
    ClearXML()
    take_log()
    holder = IPY_XMLLoader()
    assert holder.CreateEmptyXML("empty-views")
    real = holder.CreateNode("Real")
    node, nodes, loader = IPY_XMLNode(), IPY_XMLNodeList(), IPY_XMLLoader()
    check_rows([
        ("node GetXML", node.GetXML, ""),
        ("node GetNodeName", node.GetNodeName, ""),
        ("node GetAttribute", lambda: node.GetAttribute("a"), ""),
        ("node SetAttribute", lambda: node.SetAttribute("a", "1"), None),
        ("node DelAttribute", lambda: node.DelAttribute("a"), None),
        ("node GetText", node.GetText, ""),
        ("node SetText", lambda: node.SetText("t"), None),
        ("node GetAttributeNode", lambda: node.GetAttributeNode().IsEmpty(), True),
        ("node IsEmpty", node.IsEmpty, True),
        ("node ChildNodes", lambda: node.ChildNodes().IsEmpty(), True),
        ("node GetChildCount", node.GetChildCount, 0),
        ("node GetChild", lambda: node.GetChild(0).IsEmpty(), True),
        ("node FindChildNode", lambda: node.FindChildNode("a").IsEmpty(), True),
        ("node ReplaceChildNode", lambda: node.ReplaceChildNode(real, real), False),
        ("node AddChild", lambda: node.AddChild("a").IsEmpty(), True),
        ("node CloneNode", lambda: node.CloneNode(True).IsEmpty(), True),
        ("node GetParentNode", lambda: node.GetParentNode().IsEmpty(), True),
        ("list GetCount", nodes.GetCount, 0),
        ("list Get", lambda: nodes.Get(0).IsEmpty(), True),
        ("list FindNode", lambda: nodes.FindNode("a").IsEmpty(), True),
        ("list IsEmpty", nodes.IsEmpty, True),
        ("list Delete", lambda: nodes.Delete(0), None),
        ("list Add", lambda: nodes.Add(real), -1),
        ("list Insert", lambda: nodes.Insert(0, real), None),
        ("list ReplaceNode", lambda: nodes.ReplaceNode(real, real), False),
        ("empty node into a list", lambda: holder.GetNodeList().Add(node), -1),
        ("empty old node", lambda: holder.GetNodeList().ReplaceNode(node, real), False),
        ("loader CreateNode", lambda: loader.CreateNode("a").IsEmpty(), True),
        ("loader Save", loader.Save, None),
        ("loader SaveToFile", lambda: loader.SaveToFile("/nonexistent/x.xml"), None),
        ("loader GetNodeList", lambda: loader.GetNodeList().IsEmpty(), True),
        ("None for a node", lambda: holder.GetNodeList().Add(None),
         ("ValueError", "invalid null reference in method 'IPY_XMLNodeList_Add', argument 2 of type 'IPY_XMLNode const &'")),
    ])
    assert real.GetXML() == "<Real/>" and real.GetParentNode().IsEmpty()
    expect_log([])


def node_and_list_edges():
    ClearXML()
    take_log()
    with folder() as d:
        loader = IPY_XMLLoader()
        assert loader.LoadFromFile(write(d, "quest.xml", QUEST))
    top = loader.GetNodeList()
    assert names(top) == ["Quest"], names(top)
    root = quest_root(loader)
    kids = root.ChildNodes()
    assert names(kids) == ["Step", "Step", "#comment"], names(kids)
    step = root.FindChildNode("Step")
    check_rows([
        ("Get(-1)", lambda: kids.Get(-1).IsEmpty(), True),
        ("Get(GetCount())", lambda: kids.Get(kids.GetCount()).IsEmpty(), True),
        ("GetChild of an empty node", lambda: root.GetChild(9).GetChild(0).IsEmpty(), True),
        ("absent attribute", lambda: root.GetAttribute("absent"), ""),
        ("attribute", lambda: root.GetAttribute("name"), "任务"),
        ("text of a text element", step.GetText, "中文"),
        ("text of an element with elements", root.GetText, ""),
        ("text of a comment", lambda: kids.Get(2).GetText(), "note"),
        ("first match by name", lambda: step.GetAttribute("no"), "1"),
        ("parent", lambda: step.GetParentNode().GetNodeName(), "Quest"),
        ("a top-level node has no parent", lambda: root.GetParentNode().IsEmpty(), True),
        ("attribute nodes", lambda: names(root.GetAttributeNode()), ["id", "name"]),
        ("attribute node text", lambda: root.GetAttributeNode().Get(1).GetText(), "任务"),
        ("attribute node XML", lambda: root.GetAttributeNode().FindNode("name").GetXML(), 'name="任务"'),
        ("an attribute has no parent", lambda: root.GetAttributeNode().Get(0).GetParentNode().IsEmpty(), True),
        ("XML of a node", lambda: kids.Get(1).GetXML(), '<Step no="2"/>'),
        ("XML of a text node", lambda: step.GetChild(0).GetXML(), "中文"),
        ("text node name", lambda: step.GetChild(0).GetNodeName(), "#text"),
    ])
    # Clear of a list lets go of the list only.
    kids.Clear()
    assert kids.IsEmpty() and kids.GetCount() == 0 and root.GetChildCount() == 3

    # DelAttribute: an absent name changes nothing; a present one goes, the others stay in order.
    element = root.AddChild("E")
    for key in ("a", "b", "c"):
        element.SetAttribute(key, key.upper())
    before = element.GetXML()
    element.DelAttribute("absent")
    assert element.GetXML() == before
    element.DelAttribute("b")
    assert element.GetXML() == '<E a="A" c="C"/>', element.GetXML()

    # Copies, handles and Clear: views of one node.
    same = IPY_XMLNode(step)
    same.SetAttribute("via", "copy")
    copied = IPY_XMLNode()
    copied.Copy(step)
    bound = IPY_XMLNode()
    bound.SetInstance(step.GetNodeData())
    assert copied.GetAttribute("via") == "copy" and bound.GetAttribute("via") == "copy"
    bound.Clear()
    assert bound.IsEmpty() and step.GetAttribute("via") == "copy"
    listed = IPY_XMLNodeList(root.ChildNodes())
    assert listed.GetCount() == 4
    expect_log([])


def tree_changes():
    ClearXML()
    take_log()
    loader = IPY_XMLLoader()
    assert loader.CreateEmptyXML("tree")
    top = loader.GetNodeList()
    root = loader.CreateNode("Root")
    assert root.GetParentNode().IsEmpty() and top.Add(root) == 0
    a, b = root.AddChild("A"), root.AddChild("B")
    kids = root.ChildNodes()
    kids.Insert(1, loader.CreateNode("C"))
    kids.Insert(-1, loader.CreateNode("D"))
    kids.Insert(kids.GetCount(), loader.CreateNode("F"))
    assert names(kids) == ["A", "C", "B", "D", "F"], names(kids)
    c = kids.Get(1)

    # Replace: the old node leaves the tree but stays readable; a node already in the list moves.
    assert kids.ReplaceNode(b, loader.CreateNode("E"))
    assert names(kids) == ["A", "C", "E", "D", "F"] and b.GetParentNode().IsEmpty() and b.GetNodeName() == "B"
    assert root.ReplaceChildNode(a, c)
    assert names(kids) == ["C", "E", "D", "F"], names(kids)
    kids.Delete(0)
    kids.Delete(kids.GetCount() - 1)
    assert names(kids) == ["E", "D"] and c.GetNodeName() == "C" and c.GetParentNode().IsEmpty()
    assert kids.Add(c) == 2 and names(kids) == ["E", "D", "C"]

    # Clones have no parent; a deep one carries the children, a shallow one the attributes only.
    e = kids.Get(0)
    e.SetAttribute("k", "v")
    e.AddChild("Inner")
    deep, shallow = e.CloneNode(True), e.CloneNode(False)
    assert deep.GetParentNode().IsEmpty() and deep.GetChildCount() == 1 and deep.GetAttribute("k") == "v"
    assert shallow.GetChildCount() == 0 and shallow.GetAttribute("k") == "v"
    assert kids.Add(deep) == 3

    # Texts: set, read, escape; two text nodes side by side stay two nodes.
    d = kids.Get(1)
    d.SetText("文本")
    assert d.GetText() == "文本" and d.GetXML() == "<D>文本</D>", d.GetXML()
    d.SetText("")
    assert d.GetXML() == "<D/>" and d.GetChildCount() == 0
    d.SetText("x")
    first = d.GetChild(0)
    second = first.CloneNode(True)
    assert d.ChildNodes().Add(second) == 1 and d.GetChildCount() == 2
    first.SetText("y")
    assert d.GetText() == "yx" and second.GetText() == "x"
    d.SetAttribute("q", 'a<b&"c')
    assert d.GetAttribute("q") == 'a<b&"c'
    assert d.GetXML() == '<D q="a&lt;b&amp;&quot;c">yx</D>', d.GetXML()

    # Attribute lists: an attribute of the same name gives way; delete by index.
    attrs = e.GetAttributeNode()
    other = kids.Get(2)
    other.SetAttribute("k", "old")
    assert other.GetAttributeNode().Add(attrs.Get(0).CloneNode(True)) == 0
    assert other.GetXML() == '<C k="v"/>', other.GetXML()
    attrs.Delete(0)
    assert attrs.GetCount() == 0 and e.GetAttribute("k") == ""
    expect_log([])

    # Refused changes leave the tree as it was, with one line each.
    other_loader = IPY_XMLLoader()
    assert other_loader.CreateEmptyXML("tree-other")
    stranger = other_loader.CreateNode("Stranger")
    before = root.GetXML()
    check_rows([
        ("a node into itself", lambda: root.ChildNodes().Add(root), -1),
        ("a node into its descendant", lambda: e.ChildNodes().Add(root), -1),
        ("a second top-level element", lambda: top.Add(loader.CreateNode("Second")), -1),
        ("a node of another document", lambda: kids.Add(stranger), -1),
        ("an element into an attribute list", lambda: attrs.Add(loader.CreateNode("X")), -1),
        ("text of an element with elements", lambda: root.SetText("flat"), None),
        ("an index beyond the list", lambda: kids.Delete(99), None),
        ("an insert beyond the list", lambda: kids.Insert(99, loader.CreateNode("X")), None),
        ("replace a node not in the list", lambda: kids.ReplaceNode(stranger, loader.CreateNode("X")), False),
    ])
    assert root.GetXML() == before and names(top) == ["Root"]
    expect_log([
        dom_error("a node cannot hold itself or its ancestor"),
        dom_error("a node cannot hold itself or its ancestor"),
        dom_error("only one top level element is allowed"),
        dom_error("the node belongs to another document"),
        dom_error("only attributes belong in an attribute list"),
        dom_error("Element does not contain a single text node"),
        dom_error("List index out of bounds (99)"),
        dom_error("List index out of bounds (99)"),
        dom_error("the node to replace is not in this list"),
    ])

    with folder() as where:
        path = os.path.join(where, "tree.xml")
        loader.SaveToFile(path)
        back = IPY_XMLLoader()
        assert back.LoadFromFile(path)
        assert back.GetNodeList().FindNode("Root").GetXML() == before
    # The top-level element can be replaced (one top-level element at every moment).
    assert top.ReplaceNode(root, loader.CreateNode("NewRoot"))
    assert names(top) == ["NewRoot"] and root.GetParentNode().IsEmpty() and root.GetChildCount() == 4
    expect_log([])


def gb2312_round_trip():
    ClearXML()
    take_log()
    with folder() as d:
        path = write(d, "quest.xml", QUEST)
        loader = IPY_XMLLoader()
        assert loader.LoadFromFile(path)
        root = quest_root(loader)
        assert root.GetAttribute("name") == "任务" and root.GetChild(0).GetText() == "中文"
        copy = os.path.join(d, "copy.xml")
        loader.SaveToFile(copy)
        assert read(copy) == QUEST, read(copy)

        # New texts go to the file in GB2312 (新的文字 = D0C2 B5C4 CEC4 D7D6, 说明 = CBB5 C3F7,
        # 值 = D6B5); a character GB2312 lacks goes as a character reference and comes back.
        root.GetChild(0).SetText("新的文字")
        root.SetAttribute("说明", "值")
        root.GetChild(1).SetText("\U0001D11E")
        loader.Save()
        data = read(path)
        assert b"<Step no=\"1\">\xd0\xc2\xb5\xc4\xce\xc4\xd7\xd6</Step>" in data, data
        assert b' \xcb\xb5\xc3\xf7="\xd6\xb5"' in data, data
        assert b"&#119070;" in data, data
        assert "新的文字".encode("utf-8") not in data
        ClearXML()
        again = IPY_XMLLoader()
        assert again.LoadFromFile(path)
        root = quest_root(again)
        assert root.GetChild(0).GetText() == "新的文字" and root.GetAttribute("说明") == "值"
        assert root.GetChild(1).GetText() == "\U0001D11E"

        # XML text from a script crosses as text; the document saves in the encoding given.
        text = IPY_XMLLoader()
        assert text.LoadFromXML("from-text", '<?xml version="1.0" encoding="utf-8"?><Q t="中">文</Q>')
        assert text.GetNodeList().FindNode("Q").GetAttribute("t") == "中"
        out = os.path.join(d, "text.xml")
        text.SaveToFile(out)
        assert read(out) == b'<?xml version="1.0" encoding="gbk"?>\n<Q t="\xd6\xd0">\xce\xc4</Q>\n', read(out)
    expect_log([])


def failure_lines():
    ClearXML()
    take_log()
    with folder() as d:
        inactive = IPY_XMLLoader()
        assert inactive.CreateEmptyXML("odd", "no-such-encoding")
        expect_log([("warning", "unknown encoding 'no-such-encoding'")])
        assert CatchXMLCount() == 1 and inactive.GetNodeList().IsEmpty()
        target = os.path.join(d, "odd.xml")
        inactive.SaveToFile(target)
        expect_log([("warning", "Empty XML!(didn't use CreateEmptyXML?)")])
        assert not os.path.exists(target)

        broken = IPY_XMLLoader()
        assert not broken.LoadFromXML("broken", "<a>")
        log = take_log()
        assert len(log) == 1 and log[0][0] == "warning" and "line 1" in log[0][1], log
        assert not broken.LoadFromXML("broken2", "<a/>", "no-such-encoding")
        expect_log([("warning", "unknown encoding 'no-such-encoding'")])
        assert CatchXMLCount() == 1 and broken.GetNodeList().IsEmpty()

        loader = IPY_XMLLoader()
        assert loader.CreateEmptyXML("lines")
        root = loader.CreateNode("Root")
        loader.GetNodeList().Add(root)
        assert root.AddChild("1bad").IsEmpty()
        expect_log([dom_error("'1bad' is not a valid XML name")])
        assert loader.CreateNode("has space").IsEmpty()
        expect_log([dom_error("'has space' is not a valid XML name")])
        root.SetAttribute("bad name", "v")
        expect_log([dom_error("'bad name' is not a valid XML name", "warning"), ("warning", "<Root/>")])
        loader.SaveToFile(os.path.join(d, "no-folder", "x.xml"))
        log = take_log()
        assert len(log) == 1 and log[0][0] == "error" and log[0][1].startswith(
            "Thread ID : %d Error : cannot write " % threading.get_native_id()), log
        # Save without a file name from LoadFromFile writes nothing and says nothing.
        loader.Save()
        expect_log([])


def views_kept_past_their_document():
    ClearXML()
    take_log()
    with folder() as d:
        path = write(d, "quest.xml", QUEST)
        loader = IPY_XMLLoader()
        assert loader.LoadFromFile(path)
        root = quest_root(loader)
        kids = root.ChildNodes()
        attribute = root.GetAttributeNode().Get(0)
        handle = root.GetNodeData()
        # A reload: the cache lets go, the last loader goes, the file is parsed again.
        del loader
        ClearXML()
        fresh = IPY_XMLLoader()
        assert fresh.LoadFromFile(path)
        live = quest_root(fresh)
        rows = [
            ("node GetNodeName", root.GetNodeName),
            ("node IsEmpty", root.IsEmpty),
            ("node SetAttribute", lambda: root.SetAttribute("a", "1")),
            ("node AddChild", lambda: root.AddChild("X")),
            ("node GetChildCount", root.GetChildCount),
            ("list GetCount", kids.GetCount),
            ("list Get", lambda: kids.Get(0)),
            ("attribute GetText", attribute.GetText),
            ("old node into a live list", lambda: live.ChildNodes().Add(root)),
            ("old node replacing a live one", lambda: live.ReplaceChildNode(live.GetChild(0), root)),
        ]
        take_log()
        for label, call in rows:
            got = outcome(call)
            assert got == ("RuntimeError", (0,)), "%s: %r" % (label, got)
            expect_log([("error", "assert fail: (documentAlive)")])
        bound = IPY_XMLNode()
        bound.SetInstance(handle)
        assert outcome(bound.GetXML) == ("RuntimeError", (0,))
        expect_log([("error", "assert fail: (documentAlive)")])
        # Letting go works, and the reloaded document is untouched.
        root.Clear()
        kids.Clear()
        assert root.IsEmpty() and kids.IsEmpty()
        assert names(live.ChildNodes()) == ["Step", "Step", "#comment"]

        # A document a loader still holds outlives ClearXML, and so do views of it.
        assert live.GetNodeName() == "Quest"
        ClearXML()
        assert live.GetNodeName() == "Quest" and live.GetChild(0).GetText() == "中文"
        del fresh
        assert outcome(live.GetNodeName) == ("RuntimeError", (0,))
        expect_log([("error", "assert fail: (documentAlive)")])


def external_entities():
    ClearXML()
    take_log()
    with folder() as d:
        secret = write(d, "secret.txt", b"TOPSECRET")
        data = ('<?xml version="1.0"?>\n<!DOCTYPE r [<!ENTITY x SYSTEM "%s">]>\n<r>&x;</r>\n' % secret).encode()
        loader = IPY_XMLLoader()
        assert loader.LoadFromFile(write(d, "entity.xml", data))
        text = IPY_XMLLoader()
        assert text.LoadFromXML("entity-text", data.decode())
        for source in (loader, text):
            top = source.GetNodeList()
            root = top.Get(top.GetCount() - 1)
            assert root.GetNodeName() == "r"
            assert "TOPSECRET" not in root.GetText() + root.GetXML(), root.GetXML()
    expect_log([])
