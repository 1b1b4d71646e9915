package com.reelhost.testsdk;

/** The callback interface the host implements: the eleven operations in their shapes. */
public interface Lane {
    void onCall(String key, Integer intValue, String strValue);
    void doCall(String key, Integer intValue, Boolean boolValue, String strValue);
    boolean isCall(String key, Integer intValue, String strValue);
    boolean jumpCall(String key, String strValue, Integer intValue);
    void setCall(String key, Integer intValue, Boolean boolValue, String strValue, Object anyObject);
    int getIntCall(String key, Integer intValue, String strValue);
    String getStringCall(String key, Integer intValue, String strValue);
    long getLongCall(String key, Integer intValue, String strValue);
    float getFloatCall(String key, Integer intValue, String strValue);
    double getDoubleCall(String key, Integer intValue, String strValue);
    Object getObjectCall(String key, Integer intValue, String strValue);
}
