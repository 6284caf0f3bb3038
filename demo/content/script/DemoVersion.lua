-- DemoVersion: which script set is running (the served update replaces this file).
DemoVersion = "1.0.0.1"
