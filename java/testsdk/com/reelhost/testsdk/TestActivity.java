package com.reelhost.testsdk;

/** Stands for the app's activity: toString() answers the bridge description. */
public class TestActivity {
    /** The current activity, as the player class would hold it. */
    public static Object currentActivity = new TestActivity();

    /** What toString() answers; tests replace it (null answers null). */
    public static volatile String description =
        "{\"bridge\":{\"clazz\":\"com.reelhost.testsdk.TestBridge\",\"instance\":\"instance\","
        + "\"on\":\"on\",\"do\":\"doIt\",\"is\":\"is\",\"jump\":\"jump\",\"set\":\"set\","
        + "\"getInt\":\"getInt\",\"getString\":\"getString\",\"getLong\":\"getLong\","
        + "\"getFloat\":\"getFloat\",\"getDouble\":\"getDouble\",\"getObject\":\"getObject\"},"
        + "\"ILane\":{\"clazz\":\"com.reelhost.testsdk.Lane\","
        + "\"on\":\"onCall\",\"do\":\"doCall\",\"is\":\"isCall\",\"jump\":\"jumpCall\",\"set\":\"setCall\","
        + "\"getInt\":\"getIntCall\",\"getString\":\"getStringCall\",\"getLong\":\"getLongCall\","
        + "\"getFloat\":\"getFloatCall\",\"getDouble\":\"getDoubleCall\",\"getObject\":\"getObjectCall\"}}";

    public static final String DEFAULT_DESCRIPTION = description;

    public static void describeAs(String text) { description = text; }
    public static void reset() { description = DEFAULT_DESCRIPTION; }

    @Override
    public String toString() {
        return description;
    }
}
