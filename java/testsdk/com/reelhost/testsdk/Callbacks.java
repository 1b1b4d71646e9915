package com.reelhost.testsdk;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;
import java.util.concurrent.atomic.AtomicReference;

/** Test hooks: the SDK layer calling the host back through the stored callback. */
public final class Callbacks {
    private Callbacks() {}

    private static Lane lane() {
        Object cb = TestBridge.callback();
        if (!(cb instanceof Lane)) throw new IllegalStateException("no callback stored: " + cb);
        return (Lane) cb;
    }

    public static void on(String key, Integer intValue, String strValue) { lane().onCall(key, intValue, strValue); }
    public static void doCall(String key, Integer intValue, Boolean boolValue, String strValue) { lane().doCall(key, intValue, boolValue, strValue); }
    public static void set(String key, Integer intValue, Boolean boolValue, String strValue, Object anyObject) { lane().setCall(key, intValue, boolValue, strValue, anyObject); }
    public static boolean is(String key, Integer intValue, String strValue) { return lane().isCall(key, intValue, strValue); }
    public static boolean jump(String key, String strValue, Integer intValue) { return lane().jumpCall(key, strValue, intValue); }
    public static int getInt(String key, Integer intValue, String strValue) { return lane().getIntCall(key, intValue, strValue); }
    public static String getString(String key, Integer intValue, String strValue) { return lane().getStringCall(key, intValue, strValue); }
    public static long getLong(String key, Integer intValue, String strValue) { return lane().getLongCall(key, intValue, strValue); }
    public static float getFloat(String key, Integer intValue, String strValue) { return lane().getFloatCall(key, intValue, strValue); }
    public static double getDouble(String key, Integer intValue, String strValue) { return lane().getDoubleCall(key, intValue, strValue); }
    public static Object getObject(String key, Integer intValue, String strValue) { return lane().getObjectCall(key, intValue, strValue); }

    /** threads x calls getString callbacks on Java threads; answers in call order per thread, joined by "\n". */
    public static String[] getStringFromThreads(int threads, int calls, String key) throws InterruptedException {
        String[] answers = new String[threads * calls];
        List<Thread> started = new ArrayList<>();
        AtomicReference<Throwable> failure = new AtomicReference<>();
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            Thread th = new Thread(() -> {
                try {
                    for (int i = 0; i < calls; ++i)
                        answers[id * calls + i] = lane().getStringCall(key, id * calls + i, "t" + id);
                } catch (Throwable e) {
                    failure.compareAndSet(null, e);
                }
            }, "sdk-callback-" + t);
            th.start();
            started.add(th);
        }
        for (Thread th : started) th.join();
        if (failure.get() != null) throw new IllegalStateException(failure.get());
        return answers;
    }

    /** threads x calls on() callbacks on Java threads; answers the number made. */
    public static int onFromThreads(int threads, int calls, String key) throws InterruptedException {
        AtomicInteger made = new AtomicInteger();
        List<Thread> started = new ArrayList<>();
        for (int t = 0; t < threads; ++t) {
            final int id = t;
            Thread th = new Thread(() -> {
                for (int i = 0; i < calls; ++i) {
                    lane().onCall(key, id, "t" + id);
                    made.incrementAndGet();
                }
            }, "sdk-callback-" + t);
            th.start();
            started.add(th);
        }
        for (Thread th : started) th.join();
        return made.get();
    }

    /** n on() callbacks in a loop on the calling thread (benchmarks). */
    public static void onLoop(int n, String key) {
        Lane l = lane();
        for (int i = 0; i < n; ++i) l.onCall(key, i, "");
    }
}
