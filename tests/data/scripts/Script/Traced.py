# A small call tree for the trace hooks.


def Outer():
    value = Inner(2)
    return value


def Inner(number):
    return number * 3
