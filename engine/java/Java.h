#pragma once
// Calls into Java. Threads are attached on first use. Failures throw JavaError with the reason
// (for a Java exception: its class, message and cause).
#include <string>
#include <vector>

#include "engine/java/JavaError.h"
#include "engine/java/Object.h"
#include "engine/java/Value.h"

namespace engine::java {

// A class by its binary name ("a.b.C" or "a/b/C"), loaded through the system class loader so
// that app classes are found from any thread.
Object FindClass(const std::string& name);
Object GetStaticObjectField(const Object& cls, const std::string& field);

// A public method found by name and argument count through reflection; with several overloads
// the first whose parameter types accept the boxed arguments. Static methods are found too.
Object FindMethod(const Object& cls, const std::string& name, const std::vector<Value>& args);
// Invokes a method found with FindMethod; target is null for static methods. The result is
// unboxed (void and null give monostate).
Value Invoke(const Object& method, const Object& target, const std::vector<Value>& args);

Value CallMethod(const Object& target, const std::string& name, const std::vector<Value>& args);
Value CallStaticMethod(const Object& cls, const std::string& name, const std::vector<Value>& args);

// Boxes a value into a Java object (null for monostate).
Object Box(const Value& value);
// String.valueOf(obj): "null" for null.
std::string ToString(const Object& obj);
// The object's class name (getClass().getName()), "" for null.
std::string ClassName(const Object& obj);

}  // namespace engine::java
