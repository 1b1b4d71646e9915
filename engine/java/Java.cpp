/*
 * Calls Java through reflection: a class is loaded by name, a method is chosen by comparing its
 * parameter types with the boxed arguments, and Method.invoke runs it. CallMethod and
 * CallStaticMethod chain FindMethod and Invoke, so each call repeats the lookup; callers can keep
 * a found method and invoke it again. JNI work happens inside a local frame, so whatever must
 * outlive it leaves as a global reference or a plain C++ value. Pending Java exceptions become
 * JavaError.
 */
#include "engine/java/Java.h"

#include "engine/java/JniSupport.h"

namespace engine::java {

using namespace detail;

namespace {

// Class.forName wants dots where JNI style has slashes: "a/b/C" becomes "a.b.C", and a name
// already dotted passes unchanged.
std::string Dotted(std::string name) {
  for (char& ch : name)
    if (ch == '/') ch = '.';
  return name;
}

// Reads the wrapper's TYPE field, so Integer gives int.class. The plain pointer comparison works
// because callers pass the cached reference itself; a wrapper outside the five would wrongly fall
// through to the double field. The result is a local reference for the caller to delete.
jobject PrimitiveType(JNIEnv* env, const Cache& c, jclass wrapper) {
  jfieldID id = wrapper == c.boolean   ? c.boolType
                : wrapper == c.integer ? c.intType
                : wrapper == c.long_   ? c.longType
                : wrapper == c.float_  ? c.floatType
                                       : c.doubleType;
  return env->GetStaticObjectField(wrapper, id);
}

// Whether a parameter of type `param` takes the boxed argument.
bool Accepts(JNIEnv* env, const Cache& c, jclass param, const Value& arg) {
  bool primitive = env->CallBooleanMethod(param, c.isPrimitive) == JNI_TRUE;
  // Null suits any reference type but no primitive, and has no boxed object to test.
  if (std::holds_alternative<std::monostate>(arg)) return !primitive;
  jobject boxed = BoxLocal(env, arg);
  bool ok = false;
  if (primitive) {
    // Primitives must match exactly, without widening: an int32_t 5 is boxed as Integer, whose
    // TYPE is int, so a long parameter refuses it. A parameter of type Integer, Number or Object
    // takes it through isInstance below.
    for (jclass wrapper : {c.boolean, c.integer, c.long_, c.float_, c.double_}) {
      if (!env->IsInstanceOf(boxed, wrapper)) continue;
      jobject type = PrimitiveType(env, c, wrapper);
      ok = env->IsSameObject(type, param) == JNI_TRUE;
      env->DeleteLocalRef(type);
      break;
    }
  } else {
    ok = env->CallBooleanMethod(param, c.isInstance, boxed) == JNI_TRUE;
  }
  // Deleting a reference is allowed while an exception is pending, so it comes before Check, which
  // may throw.
  env->DeleteLocalRef(boxed);
  Check(env, "Java->parameter check");
  return ok;
}

}  // namespace

Object FindClass(const std::string& name) {
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env);
  jobject loader = env->CallStaticObjectMethod(c.classLoader, c.systemLoader);
  Check(env, "Java->system class loader");
  jstring jname = NewString(env, Dotted(name));
  // JNI_TRUE also initialises the class, so an exception from its static initialiser surfaces in
  // the Check below.
  jobject cls = env->CallStaticObjectMethod(c.clazz, c.forName, jname, JNI_TRUE, loader);
  Check(env, "Java->class not found: " + name);
  return Global(env, cls);
}

// Class.getField sees public fields, inherited ones included. Field.get boxes primitives, so a
// static int 7 comes back as an Object holding an Integer; a null field gives a null Object.
Object GetStaticObjectField(const Object& cls, const std::string& field) {
  if (cls.IsNull()) throw JavaError("Java->GetStaticObjectField on a null class: " + field);
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env);
  auto jcls = static_cast<jclass>(Raw(cls));
  // The field's declared type comes from reflection, so any object type works.
  jmethodID getField = env->GetMethodID(c.clazz, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  Check(env, "Java->Class.getField");
  jobject reflected = env->CallObjectMethod(jcls, getField, NewString(env, field));
  Check(env, "Java->static field not found: " + field);
  jclass fieldClass = env->GetObjectClass(reflected);
  jmethodID get = env->GetMethodID(fieldClass, "get", "(Ljava/lang/Object;)Ljava/lang/Object;");
  Check(env, "Java->Field.get");
  // A static field ignores the receiver. For an instance field the null makes Java throw, which
  // Check reports.
  jobject value = env->CallObjectMethod(reflected, get, nullptr);
  Check(env, "Java->cannot read static field " + field);
  return Global(env, value);
}

// Java doesn't specify the order of getMethods, so when several overloads accept the arguments,
// which one wins isn't fixed.
Object FindMethod(const Object& cls, const std::string& name, const std::vector<Value>& args) {
  if (cls.IsNull()) throw JavaError("Java->FindMethod on a null class: " + name);
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env, 64);
  auto methods = static_cast<jobjectArray>(env->CallObjectMethod(Raw(cls), c.getMethods));
  Check(env, "Java->getMethods");
  jsize n = env->GetArrayLength(methods);
  int candidates = 0;
  for (jsize i = 0; i < n; ++i) {
    jobject m = env->GetObjectArrayElement(methods, i);
    auto mname = static_cast<jstring>(env->CallObjectMethod(m, c.methodName));
    bool match = Utf(env, mname) == name && env->CallIntMethod(m, c.paramCount) == static_cast<jint>(args.size());
    // References are deleted on each pass, since a class may have far more methods than the frame
    // has room for.
    env->DeleteLocalRef(mname);
    Check(env, "Java->method lookup");
    if (!match) {
      env->DeleteLocalRef(m);
      continue;
    }
    // Counts methods with the right name and argument count, so the errors below can tell a
    // missing method from arguments that fit no overload.
    ++candidates;
    auto types = static_cast<jobjectArray>(env->CallObjectMethod(m, c.paramTypes));
    Check(env, "Java->parameter types");
    bool all = true;
    // Stops at the first mismatch. Without arguments the loop is skipped and the first candidate
    // wins.
    for (size_t k = 0; all && k < args.size(); ++k) {
      auto type = static_cast<jclass>(env->GetObjectArrayElement(types, static_cast<jsize>(k)));
      all = Accepts(env, c, type, args[k]);
      env->DeleteLocalRef(type);
    }
    env->DeleteLocalRef(types);
    if (all) return Global(env, m);
  }
  if (candidates == 0)
    throw JavaError("Java->no public method " + name + " with " + std::to_string(args.size()) + " parameters in " +
                    ToString(cls));
  throw JavaError("Java->no overload of " + name + " in " + ToString(cls) + " accepts the arguments");
}

Value Invoke(const Object& method, const Object& target, const std::vector<Value>& args) {
  if (method.IsNull()) throw JavaError("Java->Invoke without a method");
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env);
  jobjectArray array = BoxArray(env, args);
  jobject result = env->CallObjectMethod(Raw(method), c.invoke, Raw(target), array);
  // Handled here instead of by Check so that the message can name the method. TakeException must
  // come first, because getName can't be called while an exception is pending. An exception thrown
  // by the method arrives wrapped in InvocationTargetException, and its own text follows as the
  // cause.
  if (env->ExceptionCheck()) {
    std::string text = TakeException(env);
    jstring mname = static_cast<jstring>(env->CallObjectMethod(Raw(method), c.methodName));
    std::string name = env->ExceptionCheck() ? (TakeException(env), std::string("?")) : Utf(env, mname);
    throw JavaError("Java->" + name + " threw: " + text);
  }
  return Unbox(env, result);
}

Value CallMethod(const Object& target, const std::string& name, const std::vector<Value>& args) {
  if (target.IsNull()) throw JavaError("Java->" + name + " called on null");
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  Object cls;
  {
    // This frame ends before the lookup starts; cls survives it as a global reference.
    LocalFrame frame(env);
    cls = Global(env, env->CallObjectMethod(Raw(target), c.getClass));
    Check(env, "Java->getClass");
  }
  return Invoke(FindMethod(cls, name, args), target, args);
}

Value CallStaticMethod(const Object& cls, const std::string& name, const std::vector<Value>& args) {
  // The empty Object becomes a null receiver. If the lookup picked an instance method, Java throws
  // and Invoke reports it.
  return Invoke(FindMethod(cls, name, args), Object{}, args);
}

Object Box(const Value& value) {
  // An Object is handed back sharing its global reference, with no JNI call.
  if (const auto* o = std::get_if<Object>(&value)) return *o;
  JNIEnv* env = Env();
  LocalFrame frame(env);
  return Global(env, BoxLocal(env, value));
}

std::string ToString(const Object& obj) {
  if (obj.IsNull()) return "null";
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env);
  auto s = static_cast<jstring>(env->CallObjectMethod(Raw(obj), c.toString));
  Check(env, "Java->toString");
  return s == nullptr ? "null" : Utf(env, s);
}

std::string ClassName(const Object& obj) {
  if (obj.IsNull()) return "";
  JNIEnv* env = Env();
  const Cache& c = Classes(env);
  LocalFrame frame(env);
  jobject cls = env->CallObjectMethod(Raw(obj), c.getClass);
  Check(env, "Java->getClass");
  auto s = static_cast<jstring>(env->CallObjectMethod(cls, c.className));
  Check(env, "Java->Class.getName");
  return Utf(env, s);
}

}  // namespace engine::java
