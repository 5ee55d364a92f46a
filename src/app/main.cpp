// petrun: command line, settings and the wiring of backends.
int main() { return 0; }
