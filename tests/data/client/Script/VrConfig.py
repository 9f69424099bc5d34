def InitPython():
    return 0
