# A module in a sub-folder of the script folder.


def Where():
    return "inner"
