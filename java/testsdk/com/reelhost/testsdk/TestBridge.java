package com.reelhost.testsdk;

import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

/** The SDK layer's bridge object: records what it receives and answers canned values. */
public class TestBridge {
    public static final TestBridge instance = new TestBridge();

    /** One line per call: "op|arg|arg...", each arg as class simple name + ":" + value. */
    private final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private volatile Object callback;
    private volatile Object lastObject;

    public static String describe(Object o) {
        return o == null ? "null" : o.getClass().getSimpleName() + ":" + o;
    }

    private void record(String op, Object... args) {
        StringBuilder sb = new StringBuilder(op);
        for (Object a : args) sb.append('|').append(describe(a));
        calls.add(sb.toString());
    }

    public void on(String key, Integer intValue, String strValue) { record("on", key, intValue, strValue); }
    public void doIt(String key, Integer intValue, Boolean boolValue, String strValue) { record("do", key, intValue, boolValue, strValue); }
    public boolean is(String key, Integer intValue, String strValue) { record("is", key, intValue, strValue); return "yes".equals(strValue); }
    public boolean jump(String key, String strValue, Integer intValue) { record("jump", key, strValue, intValue); return intValue != null && intValue > 0; }

    public void set(String key, Integer intValue, Boolean boolValue, String strValue, Object anyObject) {
        record("set", key, intValue, boolValue, strValue, anyObject);
        lastObject = anyObject;
        if ("game".equals(key)) callback = anyObject;
    }

    public int getInt(String key, Integer intValue, String strValue) { record("getInt", key, intValue, strValue); return intValue * 2; }
    public String getString(String key, Integer intValue, String strValue) {
        if (!"bench".equals(key)) record("getString", key, intValue, strValue);
        return key + ":" + intValue + ":" + strValue;
    }
    public long getLong(String key, Integer intValue, String strValue) { record("getLong", key, intValue, strValue); return 1L << 40; }
    public float getFloat(String key, Integer intValue, String strValue) { record("getFloat", key, intValue, strValue); return 1.5f; }
    public double getDouble(String key, Integer intValue, String strValue) { record("getDouble", key, intValue, strValue); return 2.25; }
    public Object getObject(String key, Integer intValue, String strValue) {
        record("getObject", key, intValue, strValue);
        if ("none".equals(key)) return null;
        if ("list".equals(key)) return new ArrayList<>(List.of(strValue));
        if ("callback".equals(key)) return callback;
        return lastObject;
    }

    public void throwing(String message) { throw new IllegalStateException(message); }

    // Test hooks.
    public static String[] takeCalls() {
        synchronized (instance.calls) {
            String[] out = instance.calls.toArray(new String[0]);
            instance.calls.clear();
            return out;
        }
    }
    public static Object callback() { return instance.callback; }
    public static Object lastObject() { return instance.lastObject; }
    public static void reset() { instance.calls.clear(); instance.callback = null; instance.lastObject = null; }
}
