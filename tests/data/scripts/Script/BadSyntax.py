# Deliberately broken: importing this file fails with a syntax error.
def Broken(:
    pass
