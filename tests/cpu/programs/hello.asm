; Prints the command tail between brackets through DOS, a character on its own, and exits
; with code 42: DS and ES point at the PSP when the program starts, as DOS leaves them.
cpu 8086
org 0
start:
        mov ah, 09h
        push ds
        push cs
        pop ds
        mov dx, opening
        int 21h
        pop ds
        mov bl, [80h]           ; the tail's length, then its characters from 81h
        xor bh, bh
        mov byte [bx + 81h], '$'
        mov dx, 81h
        mov ah, 09h
        int 21h
        mov dl, ']'
        mov ah, 02h
        int 21h
        mov ax, 4C2Ah
        int 21h
opening: db "tail=[$"
