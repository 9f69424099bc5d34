# The console's debug functions.
import builtins


def DumpAll():
    builtins.__dict__.setdefault("client_calls", []).append(("DumpAll",))
