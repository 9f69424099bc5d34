#pragma once
#include "GameLogic/PythonHost/PyForward.h"

#include <cstddef>
#include <string>

// Game texts are GB2312 byte strings. In Python they are str, decoded with "gb18030" and the
// "surrogateescape" handler and encoded back the same way, so Chinese reads correctly in scripts and
// any byte string a script hands back comes out byte-identical. Every crossing uses these helpers.
// File-system names (paths, module names) are not game texts: they cross with the interpreter's
// file-system codec (UTF-8 with surrogateescape), so Python opens exactly the bytes we name.
// All of them need the interpreter and must run on its thread.

// New reference, or nullptr with the Python error set.
PyObject* MakePyText(const char* bytes, size_t length);
PyObject* MakePyText(const std::string& text);

// A str (encoded by the rule above) or bytes (taken as they are) into out. Any other object, or a
// failed encoding: false, with the Python error set.
bool ReadPyText(PyObject* object, std::string& out);

// The text of any object for messages: str and bytes as ReadPyText, anything else through str().
// Never fails and never leaves a Python error pending.
std::string PyObjectToText(PyObject* object);

// Path texts: new reference or nullptr with the error set; false with the error set.
PyObject* MakePyPath(const std::string& path);
bool ReadPyPath(PyObject* object, std::string& out);

// Source text for the compiler (UTF-8) from a game text; false with the Python error set when the
// text cannot be expressed (bytes that are not GB2312 cannot appear in source).
bool GameTextToSource(const std::string& text, std::string& utf8);
