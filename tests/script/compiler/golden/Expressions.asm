@version		100000 
@generator		"vcompiler"
@asm_entry			011
@asm_count			86
@api_count			14
@api_import			apiCreateStr			00
@api_import			apiStrCat			01
@api_import			apiIntToStr			02
@api_import			apiFltToStr			03
@api_import			apiWrite			04
@api_import			apiWriteLn			05
@api_import			apiReadLn			06
@api_import			apiReadInt			07
@api_import			apiReadFlt			08
@api_import			apiStrToInt			09
@api_import			apiStrToFlt			10
@api_import			apiStrCmp			11
@api_import			apiClone			12
@api_import			apiRand			13
@var_map			a		4		INT
@var_map			ratio		8		FLT
@var_map			b		12		BOOL
@func_map			"int twice(int)"		001		1
@func_map			"void main()"		011		0
@end

001  set_stack 		0	INT
002  push_stack 		4	INT
003  add
004  set_stack 		0	INT
005  set_stack 		2	INT
006  add
007  multiply
008  return
009  set_stack 		0	INT
010  return
011  set_stack 		0	INT
012  set_stack 		7	INT
013  subtract
014  set_stack 		0	INT
015  set_stack 		3	INT
016  add
017  set_stack 		0	INT
018  set_stack 		0	INT
019  set_stack 		2	INT
020  add
021  set_stack 		0	INT
022  set_stack 		5	INT
023  add
024  subtract
025  add
026  multiply
027  set_stack 		0	INT
028  set_stack 		2	INT
029  add
030  divide
031  set_stack 		0	INT
032  set_stack 		4	INT
033  add
034  modulus
035  add
036  pop_stack 		4	INT
037  set_stack 		0	INT
038  set_stack 		1.5	FLT
039  add
040  pop_stack 		8	FLT
041  push_stack 		8	FLT
042  set_stack 		0	INT
043  push_stack 		8	FLT
044  subtract
045  multiply
046  pop_stack 		8	FLT
047  set_stack 		0	INT
048  set_stack 		0	INT
049  push_stack 		4	INT
050  add
051  set_stack 		0	INT
052  set_stack 		0	INT
053  add
054  less_than
055  add
056  not
057  set_stack 		true	BOOL
058  and
059  set_stack 		0	INT
060  push_stack 		4	INT
061  add
062  set_stack 		0	INT
063  set_stack 		3	INT
064  add
065  greater_equal
066  or
067  set_stack 		false	BOOL
068  xor
069  pop_stack 		12	BOOL
070  set_stack 		0	INT
071  set_stack 		0	INT
072  push_stack 		4	INT
073  add
074  call 		1	1
075  add
076  pop_stack 		13	BYTE
077  set_stack 		0	INT
078  set_stack 		65	INT
079  add
080  pop_stack 		14	CHAR
081  set_stack 		0	INT
082  push_stack 		4	INT
083  add
084  dout
085  set_stack 		0	INT
086  return
