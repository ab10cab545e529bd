"""A pseudo-terminal between xterm.js and a program: the program's output
goes to standard output, standard input goes to the program. The size is
80x25 cells, without pixels, as the pseudo-terminals of web terminals
(ttyd, node-pty before pixel sizes) are: the program asks the terminal.
Ends when the program ends."""
import fcntl, os, pty, select, struct, sys, termios

pid, master = pty.fork()
if pid == 0:
    os.execvp(sys.argv[1], sys.argv[1:])
fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
inputs = [master, sys.stdin.fileno()]
while True:
    ready, _, _ = select.select(inputs, [], [])
    if master in ready:
        try:
            data = os.read(master, 65536)
        except OSError:
            break
        if not data:
            break
        os.write(sys.stdout.fileno(), data)
    if sys.stdin.fileno() in ready:
        data = os.read(sys.stdin.fileno(), 65536)
        if not data:
            inputs.remove(sys.stdin.fileno())
        else:
            os.write(master, data)
os.waitpid(pid, 0)
