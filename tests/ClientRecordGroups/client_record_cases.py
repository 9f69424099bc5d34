"""What a game script sees of the client records of groups 2, 3, 6 to 27 and 50."""
import IPY_ClientToServer as client


def _expected(path):
    views = {}
    with open(path, encoding="utf-8") as fh:
        for line in fh:
            if line.strip() and not line.startswith("#"):
                words = line.split()
                views[words[0]] = words[1:]
    return views


def exposed_views(path):
    """Each view has exactly its getters, and each record its module function; returns the count."""
    problems = []
    expected = _expected(path)
    for view, getters in expected.items():
        cls = getattr(client, view, None)
        if cls is None:
            problems.append(f"no view {view}")
            continue
        have = sorted(name for name in vars(cls) if name.startswith("Get"))
        if have != sorted(getters):
            problems.append(f"{view}: {have} instead of {sorted(getters)}")
        for name in ("new_" + view, "delete_" + view):
            if not hasattr(client._IPY_ClientToServer, name):
                problems.append(f"no {name}")
        function = "Gettag" + view[len("IPY_"):]
        if not callable(getattr(client, function, None)):
            problems.append(f"no module function {function}")
    assert not problems, "\n".join(problems)
    return len(expected)


def module_totals():
    """The whole module: one view and one module function per client record, nested item included."""
    views = [n for n in vars(client) if n.startswith("IPY_") and isinstance(getattr(client, n), type)]
    functions = [n for n in vars(client) if n.startswith("Gettag") and callable(getattr(client, n))]
    return len(views), len(functions)


def talk_fields():
    view = client.IPY_CTalkMi()
    assert (view.GetTalkType(), view.GetTargetNameLen(), view.GetTargetName()) == (5, 2, "AB"), view.GetTargetName()
    assert (view.GetLen(), view.GetContent()) == (3, "CDE")
    # A second view made later reads the same instance.
    assert client.IPY_CTalkMi().GetContent() == "CDE"


def whole_and_zero_texts():
    assert client.IPY_CFakePack().GetMsg() == "A\x00B\x00C"
    assert client.IPY_CGameServerGeneralPack().GetData() == "A\x00B"
    assert client.IPY_CNPCAnswer().GetAnswer() == "A"
    assert client.IPY_CNPCAnswer().GetAnswerLen() == 3


def widths_and_signs():
    assert client.IPY_CTradeLock().GetGold() == 4294967295
    assert client.IPY_CPlayerTradeAsk().GetTagPlayerID() == -1


def shop_items():
    shop = client.IPY_CBeginShop()
    assert shop.GetSellCount() == 2
    first = shop.GetSellItemIndex(0)
    assert (first.GetItemIndex(), first.GetGold(), first.GetSilverPaper()) == (3, 4294967295, 2147483648)
    second = shop.GetSellItemIndex(1)
    # One shared item: the view obtained first now reads the second item.
    assert first.GetItemIndex() == 9 and first.GetGold() == 10
    assert second.GetItemIndex() == 9
    assert client.IPY_CBeginShopItem().GetGoldPaper() == 11
    assert client.GettagCBeginShopItem() is not None


def index_outside_the_list(kind):
    """Every out-of-range index fails as a script error."""
    calls = {
        "shop": lambda: client.IPY_CBeginShop().GetSellItemIndex(2),
        "mail": lambda: client.IPY_CSendMail().GetItem(2),
        "label": lambda: client.IPY_CFindPlayerByLabel().GetLabelList(-1),
    }
    try:
        calls[kind]()
    except RuntimeError:
        return True
    return False


def list_values():
    mail = client.IPY_CSendMail()
    assert (mail.GetItemCount(), mail.GetItem(0), mail.GetItem(1)) == (2, 7, 255)
    labels = client.IPY_CFindPlayerByLabel()
    assert (labels.GetLabelList(0), labels.GetLabelList(1)) == (5, -1)


def header_only_view():
    view = client.IPY_CBeginVs()
    assert not [n for n in vars(type(view)) if n.startswith("Get")]
    assert client.GettagCBeginVs() is not None
