#pragma once

// Message boxes of the console: a real box on a screen; on the offscreen platform the text goes
// to the log and standard error instead.
void InstallConsoleMessageBox(bool hasScreen);
