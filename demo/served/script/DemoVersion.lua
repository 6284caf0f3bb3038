-- DemoVersion: which script set is running (this file arrives with the hot update).
DemoVersion = "1.0.0.2"
