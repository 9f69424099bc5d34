# Local chat of the sample map: the packet is handed on unchanged.
Said = []


def OnTalk(index, tick):
    Said.append((index, tick))
    del Said[:-100]
