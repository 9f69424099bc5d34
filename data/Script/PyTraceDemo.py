# Functions to try the script trace window on: its demonstration buttons call them, so a tester can
# trace them and read their coverage. No game code uses them.


def PrintMultiplyTable():
    lines = []
    for row in range(1, 10):
        lines.append(" ".join("%d*%d=%d" % (col, row, col * row) for col in range(1, row + 1)))
    return "\n".join(lines)


def Calc(a, b, c):
    if a > b:
        return a * b + c
    return a + b - c


def findchar(text, char):
    for index, value in enumerate(text):
        if value == char:
            return index
    return -1


def CallOther():
    return "Calc = %d, findchar = %d" % (Calc(20, 3, 11), findchar("PyTraceDemo", "T"))
