/* What every script module shares: integer names, the text and binary rules, the error
   conventions and the standard containers. Each module's .i includes this first. */

%{
#include "GameLogic/Script/Binding/ScriptGuard.h"
#include "GameLogic/Script/Binding/ScriptHandle.h"
#include "GameLogic/Script/Binding/ScriptTypes.h"
#include "GameLogic/ScriptBase/ScriptView.h"
#include "GameLogic/PythonHost/PyText.h"

#include <cstring>
#include <string>
%}

%header %{
/* An overload that fits no prototype is NotImplementedError with SWIG's own text (SWIG 4 raises
   TypeError there). */
#define SWIG_Python_RaiseOrModifyTypeError(message) PyErr_SetString(PyExc_NotImplementedError, message)
/* An explicit delete_C also empties the proxy, so a later call through it is an error instead of a
   use of freed memory. */
#undef SWIG_POINTER_DISOWN
#define SWIG_POINTER_DISOWN (0x1 | SWIG_POINTER_CLEAR)
%}

/* ---- integer names ---- */
typedef unsigned int DWORD;
typedef unsigned short WORD;
typedef unsigned char BYTE;

/* ---- every native exception is RuntimeError(0) ---- */
%define IPY_TRANSLATED_ACTION
  try {
    $action
  } catch (...) {
    TranslateScriptException();
    SWIG_fail;
  }
%enddef
%exception {
  IPY_TRANSLATED_ACTION
}

/* ---- None as the object itself ---- */
%typemap(check, noblock=1) SWIGTYPE *self {
  if (!$1) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
}

/* ---- game texts: str through the server codec, bytes as they are, None is a null text ---- */
%typemap(in, noblock=1) char * (std::string temp), const char * (std::string temp) {
  if ($input == Py_None) {
    $1 = nullptr;
  } else {
    if (!PyUnicode_Check($input) && !PyBytes_Check($input)) {
      %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
    }
    if (!ReadPyText($input, temp)) SWIG_fail;
    $1 = ($1_ltype)temp.c_str();
  }
}
%typemap(freearg) char *, const char * ""
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1) char *, const char * {
  $1 = ($input == Py_None || PyUnicode_Check($input) || PyBytes_Check($input)) ? 1 : 0;
}
%typemap(out, noblock=1) char *, const char * {
  $result = $1 ? MakePyText($1, std::strlen($1)) : SWIG_Py_Void();
  if (!$result) SWIG_fail;
}

%typemap(in, noblock=1) std::string {
  if (!PyUnicode_Check($input) && !PyBytes_Check($input)) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  if (!ReadPyText($input, $1)) SWIG_fail;
}
%typemap(in, noblock=1) const std::string & (std::string temp) {
  if (!PyUnicode_Check($input) && !PyBytes_Check($input)) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  if (!ReadPyText($input, temp)) SWIG_fail;
  $1 = &temp;
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1) std::string, const std::string & {
  $1 = (PyUnicode_Check($input) || PyBytes_Check($input)) ? 1 : 0;
}
%typemap(out, noblock=1) std::string {
  $result = MakePyText($1.data(), $1.size());
  if (!$result) SWIG_fail;
}
%typemap(out, noblock=1) const std::string & {
  $result = MakePyText($1->data(), $1->size());
  if (!$result) SWIG_fail;
}

/* ---- binary blocks: bytes with their exact length, NULs included ---- */
typedef std::string BinaryData;
%typemap(out, noblock=1) BinaryData {
  $result = PyBytes_FromStringAndSize($1.data(), (Py_ssize_t)$1.size());
  if (!$result) SWIG_fail;
}
%typemap(out, noblock=1) const BinaryData & {
  $result = PyBytes_FromStringAndSize($1->data(), (Py_ssize_t)$1->size());
  if (!$result) SWIG_fail;
}
/* (data, length) arguments: the script passes the data only; its own size is the length, so a
   length can never run past the data. Use: %apply (const char *BINARY, DWORD BINARY_LENGTH) {...} */
%typemap(in, noblock=1) (const char *BINARY, DWORD BINARY_LENGTH) (std::string temp),
                        (const char *BINARY, int BINARY_LENGTH) (std::string temp) {
  if (!PyUnicode_Check($input) && !PyBytes_Check($input)) {
    %argument_fail(SWIG_TypeError, "$1_type", $symname, $argnum);
  }
  if (!ReadPyText($input, temp)) SWIG_fail;
  $1 = ($1_ltype)temp.data();
  $2 = ($2_ltype)temp.size();
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_STRING, noblock=1) (const char *BINARY, DWORD BINARY_LENGTH),
                                                                 (const char *BINARY, int BINARY_LENGTH) {
  $1 = (PyUnicode_Check($input) || PyBytes_Check($input)) ? 1 : 0;
}

/* ---- the system's opaque text object ---- */
class String;

/* ---- views: each script proxy holds a reference, so a kept proxy never dangles ---- */
%define IPY_VIEW(Class)
%feature("ref") Class "$this->AddScriptRef();"
%feature("unref") Class "$this->ReleaseScriptRef();"
/* A constructor's reference comes from the "ref" feature; any other returned view gets one here. */
%typemap(out, noblock=1) Class * {
  if ($1 && !($owner)) $1->AddScriptRef();
  $result = SWIG_NewPointerObj(SWIG_as_voidptr($1), $descriptor, ($owner) ? ($owner | %newpointer_flags) : SWIG_POINTER_OWN);
}
%enddef

/* ---- handles: the opaque game objects scripts get from GetInstance() and hand back ----
   A handle names its object and the object's anchor of that moment (Binding/ScriptHandle.h), so one
   kept past the object's clear, reuse or free names nothing, even when another object now has the
   same address. Only anchored classes (GetScriptTarget()) can be handle types. Use, after the opaque
   declaration: IPY_HANDLE(Team). A setter declares the pair (Team* handle, ScriptAnchor* anchor),
   names included, which scripts pass as one argument; the view binds with
   m_Instance.BindHandle(team, anchor). None is null; anything but a handle of that type is SWIG's
   TypeError. */
%define IPY_HANDLE(Class)
%typemap(out, noblock=1) Class * {
  $result = MakeScriptHandle(#Class, $1, $1 ? &$1->GetScriptTarget() : nullptr);
  if (!$result) SWIG_fail;
}
%typemap(in, noblock=1) (Class *handle, ScriptAnchor *anchor) (void *object = nullptr) {
  if (!ReadScriptHandle($input, #Class, &object, &$2)) {
    %argument_fail(SWIG_TypeError, "$1_type", $symname, $argnum);
  }
  $1 = static_cast<$1_ltype>(object);
}
/* A plain argument sees a stale handle's object as null. */
%typemap(in, noblock=1) Class * (void *object = nullptr, ScriptAnchor *anchor = nullptr) {
  if (!ReadScriptHandle($input, #Class, &object, &anchor)) {
    %argument_fail(SWIG_TypeError, "$1_type", $symname, $argnum);
  }
  $1 = anchor && anchor->Object ? static_cast<$1_ltype>(object) : nullptr;
}
%typemap(typecheck, precedence=SWIG_TYPECHECK_POINTER, noblock=1) (Class *handle, ScriptAnchor *anchor),
                                                                   Class * {
  $1 = IsScriptHandle($input, #Class) ? 1 : 0;
}
%enddef

/* ---- sequences: what a script holds of a vector keeps the vector ----
   Every iterator a vector hands out (iter(), begin(), end(), rbegin(), rend(), insert(), erase())
   holds the vector's proxy and an index, not a position: the script may grow, shrink or clear the
   vector under it, so each step and read checks the index against the vector's size as it is then
   and stops (StopIteration) at its ends. insert() and erase() turn a kept iterator back into a
   position of the same vector and refuse one outside it (IndexError). An entry is a copy, so it
   outlives any change of its vector. An explicit delete_ hands the vector to an owner chained to the
   emptied proxy, which frees it with the proxy, so an iterator kept past it still reads a live
   vector; the collector's own delete frees it at once.
   Use before the %template: IPY_SEQUENCE(std::vector<int>) */
%fragment("IPY_SequenceKeeping", "header", fragment="SwigPyIterator_T") {
#include <cstddef>
#include <limits>
#include <string_view>
#include <type_traits>
/* Reverse iterators hold the index of the entry after the one they read, as std::reverse_iterator's
   base() does, so both kinds keep their entry while the vector grows at the back. */
template <class TVector, bool Reverse> class KeptIndexIterator : public swig::SwigPyIterator {
public:
  KeptIndexIterator(TVector* vector, std::ptrdiff_t index, PyObject* sequence)
      : swig::SwigPyIterator(sequence), vector_(vector), index_(index) {}
  PyObject* value() const override {
    const std::ptrdiff_t at = Reverse ? index_ - 1 : index_;
    if (at < 0 || at >= Size()) throw swig::stop_iteration();
    return swig::from(static_cast<const typename TVector::value_type&>((*vector_)[static_cast<std::size_t>(at)]));
  }
  swig::SwigPyIterator* incr(std::size_t n = 1) override { return Step(n, !Reverse); }
  swig::SwigPyIterator* decr(std::size_t n = 1) override { return Step(n, Reverse); }
  std::ptrdiff_t distance(const swig::SwigPyIterator& other) const override {
    const std::ptrdiff_t ahead = Same(other).index_ - index_;
    return Reverse ? -ahead : ahead;
  }
  bool equal(const swig::SwigPyIterator& other) const override { return Same(other).index_ == index_; }
  swig::SwigPyIterator* copy() const override { return new KeptIndexIterator(*this); }
  /* The position in the vector insert() or erase() was called on; an entry's position must hold one. */
  bool Position(const TVector* vector, bool entry, typename TVector::iterator& position) const {
    if (vector != vector_ || index_ < 0 || index_ > Size() - (entry ? 1 : 0)) return false;
    position = vector_->begin() + index_;
    return true;
  }

private:
  std::ptrdiff_t Size() const { return static_cast<std::ptrdiff_t>(vector_->size()); }
  const KeptIndexIterator& Same(const swig::SwigPyIterator& other) const {
    const auto* same = dynamic_cast<const KeptIndexIterator*>(&other);
    if (!same || same->vector_ != vector_) throw std::invalid_argument("bad iterator type");
    return *same;
  }
  /* Moves by n toward the back (up) or the front, never past either end; a shrunk vector's kept
     index beyond the end stays there and only stops. */
  swig::SwigPyIterator* Step(std::size_t n, bool up) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())) throw swig::stop_iteration();
    const std::ptrdiff_t to = up ? index_ + static_cast<std::ptrdiff_t>(n) : index_ - static_cast<std::ptrdiff_t>(n);
    if (to < 0 || to > Size()) throw swig::stop_iteration();
    index_ = to;
    return this;
  }

  TVector* vector_;
  std::ptrdiff_t index_;
};
template <class TVector, class TIterator>
static swig::SwigPyIterator* NewKeptIterator(TVector* vector, const TIterator& current, PyObject* sequence) {
  if constexpr (std::is_same_v<TIterator, typename TVector::reverse_iterator> ||
                std::is_same_v<TIterator, typename TVector::const_reverse_iterator>)
    return new KeptIndexIterator<TVector, true>(vector, current.base() - vector->cbegin(), sequence);
  else
    return new KeptIndexIterator<TVector, false>(vector, current - vector->cbegin(), sequence);
}
template <class TVector, class TIterator>
static PyObject* MakeKeptIterator(TVector* vector, const TIterator& current, PyObject* sequence) {
  return SWIG_NewPointerObj(NewKeptIterator(vector, current, sequence), swig::SwigPyIterator::descriptor(),
                            SWIG_POINTER_OWN);
}
template <class TVector> static const KeptIndexIterator<TVector, false>* KeptForwardIterator(PyObject* input) {
  swig::SwigPyIterator* iterator = nullptr;
  if (!SWIG_IsOK(SWIG_ConvertPtr(input, reinterpret_cast<void**>(&iterator), swig::SwigPyIterator::descriptor(), 0)))
    return nullptr;
  return dynamic_cast<const KeptIndexIterator<TVector, false>*>(iterator);
}
/* 0: not a forward iterator of this vector kind; -1: not a position of this vector (entry: an entry's). */
template <class TVector>
static int KeptPosition(PyObject* input, const TVector* vector, bool entry, typename TVector::iterator& position) {
  const auto* kept = KeptForwardIterator<TVector>(input);
  if (!kept) return 0;
  return kept->Position(vector, entry, position) ? 1 : -1;
}
template <class TVector> static void DeleteScriptSequence(PyObject* arg, TVector* vector) {
  SwigPyObject* proxy = Py_REFCNT(arg) > 0 ? SWIG_Python_GetSwigThis(arg) : nullptr;
  PyObject* owner = proxy ? SwigPyObject_New(vector, proxy->ty, SWIG_POINTER_OWN) : nullptr;
  if (!owner) {
    PyErr_Clear();
    delete vector;
    return;
  }
  Py_XDECREF(SwigPyObject_append(reinterpret_cast<PyObject*>(proxy), owner));
  Py_DECREF(owner);
}
}
/* front(), back() and pop_back() of an empty vector have no entry to read or drop: the standard
   container would read outside its storage or shrink below nothing. IndexError, as v[i] past the
   end; pop() refuses it already. */
%define IPY_SEQUENCE_END(Method)
%exception Method {
  if (arg1->empty()) {
    SWIG_exception_fail(SWIG_IndexError, "in method '$symname', the vector is empty");
  }
  IPY_TRANSLATED_ACTION
}
%enddef
%define IPY_SEQUENCE(Vector...)
%fragment("IPY_SequenceKeeping");
IPY_SEQUENCE_END(Vector::front)
IPY_SEQUENCE_END(Vector::back)
IPY_SEQUENCE_END(Vector::pop_back)
%feature("action") Vector::~vector "DeleteScriptSequence(swig_obj[0], arg1);"
%feature("action") Vector::iterator "result = NewKeptIterator(arg1, arg1->begin(), *arg2);"
/* Named, so they come before the vector's own iterator typemaps. */
%typemap(out, noblock=1) Vector::iterator begin, Vector::iterator end, Vector::iterator insert,
                         Vector::iterator erase, Vector::reverse_iterator rbegin,
                         Vector::reverse_iterator rend, Vector::const_iterator begin,
                         Vector::const_iterator end, Vector::const_reverse_iterator rbegin,
                         Vector::const_reverse_iterator rend {
  $result = MakeKeptIterator(arg1, $1, swig_obj[0]);
}
/* erase(pos) needs an entry there, insert(pos, ...) may stand at the end; erase(first, last) needs
   first at or before last. */
%typemap(in, noblock=1) Vector::iterator pos (int kept) {
  kept = KeptPosition($input, arg1, std::string_view("$symname").ends_with("_erase"), $1);
  if (kept == 0) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  if (kept < 0) {
    SWIG_exception_fail(SWIG_IndexError, "in method '$symname', argument $argnum is out of range");
  }
}
%typemap(in, noblock=1) Vector::iterator first (int kept), Vector::iterator last (int kept) {
  kept = KeptPosition($input, arg1, false, $1);
  if (kept == 0) {
    %argument_fail(SWIG_TypeError, "$type", $symname, $argnum);
  }
  if (kept < 0) {
    SWIG_exception_fail(SWIG_IndexError, "in method '$symname', argument $argnum is out of range");
  }
}
%typemap(check, noblock=1) Vector::iterator last {
  if ($1 < arg2) {
    SWIG_exception_fail(SWIG_IndexError, "in method '$symname', argument $argnum is out of range");
  }
}
%typemap(typecheck, precedence=%checkcode(ITERATOR), noblock=1) Vector::iterator pos, Vector::iterator first,
                                                                 Vector::iterator last {
  $1 = KeptForwardIterator<Vector >($input) != nullptr;
}
/* An entry (v[i], front(), back()) is the script's own copy, as an iterator's read is: a reference
   into the storage would read the freed block once the vector grew, or whichever entry took its
   place after a clear(), pop() or resize(). A copy needs no owner: the empty ret typemap (const,
   so it comes first) stands in for the vector's own, which ties an entry to the vector's proxy. */
%typemap(out, noblock=1) const Vector::value_type& __getitem__, const Vector::value_type& front,
                         const Vector::value_type& back {
  $result = swig::from(static_cast<const Vector::value_type&>(*$1));
}
%typemap(ret) const Vector::value_type& __getitem__, const Vector::value_type& front,
              const Vector::value_type& back ""
%enddef

/* ---- standard containers ----
   They live in the first module only: the types are shared by every module through the SWIG runtime,
   and registering them 21 times would leave each type's script class to whichever module came last.
   Every other proxy module re-exports them, so IPY_X.IntVector works for any X. */
#ifdef IPY_CONTAINER_HOME
%include "IPY_Containers.swg"
#else
%import(module="IPY_ClientToServer") "IPY_Containers.swg"
%pythoncode %{
from IPY_ClientToServer import SwigPyIterator, IntVector, DoubleVector, PairInt
%}
#endif
