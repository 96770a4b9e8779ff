// libisdnport.so: the port's core with its export "QueryInterface", whole.
