// slg-player entry point (grows into the full player).
int main() { return 0; }
