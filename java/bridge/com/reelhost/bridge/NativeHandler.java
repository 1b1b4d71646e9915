package com.reelhost.bridge;

import java.lang.reflect.InvocationHandler;
import java.lang.reflect.Method;
import java.lang.reflect.Proxy;

/** Routes the calls of a proxy interface to a handler in the native host. */
public final class NativeHandler implements InvocationHandler {
    /** Answer of the host for a method it leaves to the defaults. */
    public static final Object UNHANDLED = new Object();

    private final long handle;
    private final String iface;

    private NativeHandler(long handle, String iface) {
        this.handle = handle;
        this.iface = iface;
    }

    /** A proxy implementing the named interface, loaded by the system class loader. */
    public static Object create(String iface, long handle) throws ClassNotFoundException {
        Class<?> type = Class.forName(iface, true, ClassLoader.getSystemClassLoader());
        if (!type.isInterface()) throw new IllegalArgumentException(iface + " is not an interface");
        return Proxy.newProxyInstance(type.getClassLoader(), new Class<?>[] {type}, new NativeHandler(handle, iface));
    }

    @Override
    public Object invoke(Object proxy, Method method, Object[] args) {
        Object[] given = args == null ? new Object[0] : args;
        Object answer = invoke0(handle, method.getName(), given);
        if (answer == UNHANDLED) answer = fallback(proxy, method, given);
        if (answer == null) return zero(method.getReturnType());
        return answer;
    }

    private Object fallback(Object proxy, Method method, Object[] args) {
        if (method.getDeclaringClass() == Object.class) {
            switch (method.getName()) {
                case "toString": return "NativeProxy(" + iface + ")@" + Integer.toHexString(System.identityHashCode(proxy));
                case "hashCode": return System.identityHashCode(proxy);
                case "equals": return proxy == args[0];
                default: break;
            }
        }
        return null;
    }

    private static Object zero(Class<?> type) {
        if (!type.isPrimitive() || type == void.class) return null;
        if (type == boolean.class) return Boolean.FALSE;
        if (type == int.class) return 0;
        if (type == long.class) return 0L;
        if (type == float.class) return 0f;
        if (type == double.class) return 0d;
        if (type == short.class) return (short) 0;
        if (type == byte.class) return (byte) 0;
        return (char) 0;
    }

    private static native Object invoke0(long handle, String method, Object[] args);
}
