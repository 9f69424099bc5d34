/*
 * Converts between game byte strings, file-system names and interpreter str objects. ASCII input
 * skips the codec in both directions, because its bytes read the same in any codec. Other text
 * goes through gb18030 with surrogateescape, so bytes that do not decode still round-trip.
 * PyObjectToText layers fallbacks (direct read, then str(), then escaped UTF-8) so a message
 * always comes out with no error left pending. GameTextToSource decodes strictly instead and
 * refuses bytes that would otherwise be carried as escapes.
 */
#include "GameLogic/PythonHost/PyText.h"

#define PY_SSIZE_T_CLEAN
#include <Python.h>

namespace {
constexpr const char* kTextCodec = "gb18030";
constexpr const char* kTextErrors = "surrogateescape";

bool IsAscii(const char* bytes, size_t length) {
    for (size_t i = 0; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    return true;
}
} // namespace

// A null pointer is treated as an empty text. The empty literal keeps a null pointer out of the
// length-0 ASCII call.
PyObject* MakePyText(const char* bytes, size_t length) {
    if (!bytes)
        length = 0;
    // ASCII is the same in every codec, and most texts are ASCII: skip the codec look-up.
    if (IsAscii(bytes, length))
        return PyUnicode_FromStringAndSize(length ? bytes : "", static_cast<Py_ssize_t>(length));
    return PyUnicode_Decode(bytes, static_cast<Py_ssize_t>(length), kTextCodec, kTextErrors);
}

PyObject* MakePyText(const std::string& text) { return MakePyText(text.data(), text.size()); }

bool ReadPyText(PyObject* object, std::string& out) {
    if (object && PyUnicode_Check(object)) {
        // For an ASCII str the UTF-8 form equals its ASCII bytes and can hold no escaped
        // surrogates, so the codec is skipped.
        if (PyUnicode_IS_ASCII(object)) {
            Py_ssize_t size = 0;
            // The UTF-8 buffer belongs to the str object, so it is copied into out.
            const char* data = PyUnicode_AsUTF8AndSize(object, &size);
            if (!data)
                return false;
            out.assign(data, static_cast<size_t>(size));
            return true;
        }
        // surrogateescape turns lone surrogates back into their bytes. For example, a byte 0xFF
        // read in as U+DCFF comes out as 0xFF again.
        PyObject* encoded = PyUnicode_AsEncodedString(object, kTextCodec, kTextErrors);
        if (!encoded)
            return false;
        out.assign(PyBytes_AS_STRING(encoded), static_cast<size_t>(PyBytes_GET_SIZE(encoded)));
        Py_DECREF(encoded);
        return true;
    }
    if (object && PyBytes_Check(object)) {
        out.assign(PyBytes_AS_STRING(object), static_cast<size_t>(PyBytes_GET_SIZE(object)));
        return true;
    }
    PyErr_Format(PyExc_TypeError, "expected str or bytes, got %s", object ? Py_TYPE(object)->tp_name : "NULL");
    return false;
}

std::string PyObjectToText(PyObject* object) {
    if (!object)
        return std::string();
    std::string out;
    if (ReadPyText(object, out))
        return out;
    PyErr_Clear();
    // For any other object, str() supplies the text, which is then read by the same rule.
    PyObject* text = PyObject_Str(object);
    if (!text) {
        PyErr_Clear();
        return std::string();
    }
    if (!ReadPyText(text, out)) {
        // Lone surrogates that are not escapes cannot be encoded: show them escaped rather than lose
        // the message.
        PyErr_Clear();
        PyObject* escaped = PyUnicode_AsEncodedString(text, "utf-8", "backslashreplace");
        if (escaped) {
            out.assign(PyBytes_AS_STRING(escaped), static_cast<size_t>(PyBytes_GET_SIZE(escaped)));
            Py_DECREF(escaped);
        } else {
            PyErr_Clear();
        }
    }
    Py_DECREF(text);
    return out;
}

// Uses the interpreter's file-system codec rather than the game codec, so the path's bytes reach
// the file system unchanged.
PyObject* MakePyPath(const std::string& path) {
    return PyUnicode_DecodeFSDefaultAndSize(path.data(), static_cast<Py_ssize_t>(path.size()));
}

bool ReadPyPath(PyObject* object, std::string& out) {
    if (!object || !PyUnicode_Check(object)) {
        PyErr_SetString(PyExc_TypeError, "expected a str path");
        return false;
    }
    PyObject* encoded = PyUnicode_EncodeFSDefault(object);
    if (!encoded)
        return false;
    out.assign(PyBytes_AS_STRING(encoded), static_cast<size_t>(PyBytes_GET_SIZE(encoded)));
    Py_DECREF(encoded);
    return true;
}

// Decodes with the strict handler, unlike MakePyText, because escaped surrogates could not be
// encoded to UTF-8 for the compiler. Such text fails instead.
bool GameTextToSource(const std::string& text, std::string& utf8) {
    if (IsAscii(text.data(), text.size())) {
        utf8 = text;
        return true;
    }
    PyObject* decoded = PyUnicode_Decode(text.data(), static_cast<Py_ssize_t>(text.size()), kTextCodec, "strict");
    if (!decoded)
        return false;
    Py_ssize_t size = 0;
    // The UTF-8 buffer is owned by the decoded object, so it is copied before the decref.
    const char* data = PyUnicode_AsUTF8AndSize(decoded, &size);
    if (data)
        utf8.assign(data, static_cast<size_t>(size));
    Py_DECREF(decoded);
    return data != nullptr;
}
